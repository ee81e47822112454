// Reference: the least an ncurses program does, open the screen and close it.
// Its start-up time and peak memory are the floor for the terminal program's,
// which is a C++ program too: the build loads the C++ runtime here as well.
#include <curses.h>

#include <clocale>

int main()
{
    std::setlocale(LC_ALL, "");
    initscr();
    endwin();
    return 0;
}
