// The terminal's signals: the handlers and the state they share with the
// terminal, the only globals of the front end. A signal that ends the program
// puts the terminal back first (with async-signal-safe calls only); resizes,
// continuing and Ctrl+Z from outside wake the waiting loop through a pipe.
#pragma once

#include <cstddef>
#include <string>

namespace ruhalo::term::signals {

// Keeps the shell's terminal modes and opens the signal pipe; false, with
// `error` saying why, when either cannot be had.
bool prepare(std::string& error);
// With the bytes that put the terminal back: opens the game's own way to the
// terminal, installs the handlers and enters program mode.
void install(const std::string& restoreBytes);

// The game's way to the terminal: a description of its own opened without
// blocking, or standard output, non-blocking while the game has the terminal.
int output();
void closeOutput();
// Standard output's flags while the game has the terminal, and as the shell had them.
void takeOutputFlags();
void putBackOutputFlags();

// Writes as much as the terminal takes until it has taken all; false when
// the terminal has gone away.
bool writeAll(const char* bytes, std::size_t length);
bool writeRestore();

// Whether the terminal is in the game's modes (the handlers put it back only then).
bool programMode();
void setProgramMode(bool on);
// A frame cut short by a terminal that stopped reading: the restore in a
// handler begins by cancelling the escape sequence it may have left open.
void setFrameCut(bool cut);
// The terminal modes as the shell had them.
void putBackShellModes();

// The read end of the pipe: one byte per queued signal (SIGWINCH, SIGCONT, SIGTSTP).
int pipe();

// Whether a stopped game could be continued: its process group is not
// orphaned, so a job-control shell of its session waits on it.
bool jobControlCanResume();
// Stops the program as Ctrl+Z would have; returns once it is continued.
void stopForShell();

}  // namespace ruhalo::term::signals
