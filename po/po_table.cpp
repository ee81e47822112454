// Turns gettext catalogues (po/<language>.po) into the core's C++ table: for
// each catalogue its entries, id and text, sorted by id as the lookup wants
// them, the texts as they are, and the ids of every catalogue together
// (kCatalogueIds); run at build time, like the font's converter. Entries that
// are untranslated or fuzzy are left out, so their texts stay Finnish, as
// msgfmt leaves them out of a .mo file.
// With --files, each catalogue is also written as a file of its own,
// <folder>/<language>.txt, which readCatalogueFile (console/catalogue.hpp)
// reads: a header line, then one text for each of kCatalogueIds, in order
// (empty when untranslated), each ended by a NUL. With --web ID the table
// holds, of each catalogue, only the entry of that id (its language's own
// name): the page fetches the rest as the language's file.
// With --leave-out (once for each folder), the entries that only the sources
// under those folders use (by their "#:" references) are left out too: the
// page has no use for the terminal program's help or plain text's requests.
// The entries of the desktop entry and the metainfo (only under packaging/)
// are never in it: msgfmt merges those at build time.
//   ruhalo_po_table [--leave-out <folder/>]... [--files <folder>] [--web <id>]
//                   <out.cpp> <language.po>...
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/catalogue.hpp"

namespace {

struct ParseError {
    std::string message;
};

// The body of a PO string ("..." with C escapes), unescaped.
std::string unquote(const std::string& line, std::size_t from)
{
    const std::size_t open = line.find('"', from);
    const std::size_t close = line.rfind('"');
    if (open == std::string::npos || close <= open) throw ParseError{"expected a quoted string"};
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        char c = line[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= close) throw ParseError{"a backslash ends the string"};
        switch (line[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                throw ParseError{std::string{"unknown escape \\"} + line[i]};
        }
    }
    return out;
}

// msgid -> msgstr of one catalogue, without the entries every reference of
// which starts with one of the folders left out.
std::map<std::string, std::string> readCatalogue(const std::string& path,
                                                 const std::vector<std::string>& leaveOut)
{
    std::ifstream in{path};
    if (!in) throw ParseError{"cannot read " + path};
    std::map<std::string, std::string> entries;
    std::string id, text, line;
    std::string* current = nullptr;
    // An entry's references may take several "#:" lines: all must be left out.
    bool fuzzy = false, haveEntry = false, referenced = false, onlyLeftOut = false,
         onlyPackage = false;
    int number = 0;
    auto finish = [&] {
        if (haveEntry && !id.empty() && !text.empty() && !fuzzy && !onlyLeftOut && !onlyPackage) {
            if (!entries.emplace(id, text).second)
                throw ParseError{"duplicate msgid \"" + id + "\""};
        }
        id.clear();
        text.clear();
        current = nullptr;
        fuzzy = haveEntry = referenced = onlyLeftOut = onlyPackage = false;
    };
    try {
        while (std::getline(in, line)) {
            ++number;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos) continue;
            if (line[start] == '#') {
                if (current == &text) finish();
                if (line.compare(start, 2, "#,") == 0 && line.find("fuzzy") != std::string::npos) {
                    fuzzy = true;
                }
                if (line.compare(start, 3, "#: ") == 0) {
                    std::istringstream references{line.substr(start + 3)};
                    std::string reference;
                    bool left = !leaveOut.empty(), package = true;
                    while (references >> reference) {
                        left = left && std::any_of(leaveOut.begin(), leaveOut.end(),
                                                   [&reference](const std::string& folder) {
                                                       return reference.starts_with(folder);
                                                   });
                        package = package && reference.starts_with("packaging/");
                    }
                    onlyLeftOut = referenced ? onlyLeftOut && left : left;
                    onlyPackage = referenced ? onlyPackage && package : package;
                    referenced = true;
                }
                continue;
            }
            if (line.compare(start, 6, "msgid ") == 0) {
                if (current == &text) finish();
                id = unquote(line, start + 5);
                current = &id;
                haveEntry = true;
            } else if (line.compare(start, 7, "msgstr ") == 0) {
                if (current != &id) throw ParseError{"msgstr without msgid"};
                text = unquote(line, start + 6);
                current = &text;
            } else if (line[start] == '"') {
                if (!current) throw ParseError{"a string outside an entry"};
                *current += unquote(line, start);
            } else {
                throw ParseError{"unsupported line (contexts and plurals are not used): " + line};
            }
        }
        finish();
    } catch (const ParseError& e) {
        throw ParseError{path + ":" + std::to_string(number) + ": " + e.message};
    }
    return entries;
}

// A C++ string literal of the bytes; UTF-8 stays as it is.
std::string literal(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string languageOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (name.size() < 4 || name.compare(name.size() - 3, 3, ".po") != 0) {
        throw ParseError{path + ": a catalogue is named <language>.po"};
    }
    return name.substr(0, name.size() - 3);
}

// The catalogue's file: its header, then a text for every id, each ended by a NUL.
std::string catalogueFile(const std::string& language,
                          const std::map<std::string, std::string>& entries,
                          const std::set<std::string>& ids)
{
    std::string texts;
    std::uint32_t idsHash = ruhalo::kCatalogueHashStart;
    for (const std::string& id : ids) {
        idsHash = ruhalo::catalogueHash(idsHash, id);
        idsHash = ruhalo::catalogueHash(idsHash, std::string_view{"", 1});
        const auto found = entries.find(id);
        if (found != entries.end()) texts += found->second;
        texts += '\0';
    }
    return ruhalo::catalogueFileHeader(language, idsHash,
                                       ruhalo::catalogueHash(ruhalo::kCatalogueHashStart, texts)) +
           '\0' + texts;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file{path, std::ios::binary};
    file << bytes;
    if (!file.flush()) throw ParseError{"cannot write " + path};
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> leaveOut;
    std::string filesFolder, webId;
    bool web = false;
    for (;;) {
        const std::string option = argc > 2 ? argv[1] : "";
        if (option == "--leave-out") {
            leaveOut.emplace_back(argv[2]);
        } else if (option == "--files") {
            filesFolder = argv[2];
        } else if (option == "--web") {
            webId = argv[2];
            web = true;
        } else {
            break;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 2) {
        std::cerr << "usage: ruhalo_po_table [--leave-out <folder/>] [--files <folder>] "
                     "[--web <id>] <out.cpp> <language.po>...\n";
        return 2;
    }
    try {
        std::vector<std::pair<std::string, std::map<std::string, std::string>>> catalogues;
        std::set<std::string> ids;
        for (int i = 2; i < argc; ++i) {
            catalogues.emplace_back(languageOf(argv[i]), readCatalogue(argv[i], leaveOut));
            for (const auto& entry : catalogues.back().second) ids.insert(entry.first);
        }
        std::ostringstream out;
        out << "// Generated by ruhalo_po_table from the catalogues in po/: do not edit.\n"
            << "#include <iterator>\n\n#include \"console/catalogue.hpp\"\n\nnamespace ruhalo "
               "{\n\nnamespace {\n\n";
        std::vector<std::string> tables;
        for (std::size_t i = 0; i < catalogues.size(); ++i) {
            const auto& [language, all] = catalogues[i];
            if (!filesFolder.empty()) {
                writeFile(filesFolder + "/" + language + ".txt", catalogueFile(language, all, ids));
            }
            std::map<std::string, std::string> entries = all;
            if (web)
                std::erase_if(entries, [&](const auto& entry) { return entry.first != webId; });
            const std::string name = "kEntries" + std::to_string(i);
            out << "// " << language << ": " << entries.size() << " texts\n"
                << "constexpr CatalogueEntry " << name << "[] = {\n";
            // std::map orders by bytes, as the lookup's comparison of string views does.
            for (const auto& [id, text] : entries) {
                out << "    {" << literal(id) << ", " << literal(text) << "},\n";
            }
            if (entries.empty()) out << "    {\"\", \"\"},\n";
            out << "};\n\n";
            // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict)
            // on a literal joined to a temporary string.
            std::string count = "0";
            if (!entries.empty()) {
                count = "std::size(";
                count += name;
                count += ')';
            }
            std::string table = "{";
            table += literal(language);
            table += ", ";
            table += name;
            table += ", ";
            table += count;
            table += '}';
            tables.push_back(std::move(table));
        }
        // The ids, in the order of every catalogue's file. (The texts are the
        // Finnish game's own: the linker keeps each once.)
        out << "constexpr std::string_view kIds[] = {\n";
        for (const std::string& id : ids) out << "    " << literal(id) << ",\n";
        if (ids.empty()) out << "    \"\",\n";
        out << "};\n\n";
        if (tables.empty()) {
            out << "}  // namespace\n\nconst Catalogue* const kCatalogues = nullptr;\n"
                << "const std::size_t kCatalogueCount = 0;\n";
        } else {
            out << "constexpr Catalogue kTable[] = {\n";
            for (const auto& table : tables) out << "    " << table << ",\n";
            out << "};\n\n}  // namespace\n\nconst Catalogue* const kCatalogues = kTable;\n"
                << "const std::size_t kCatalogueCount = std::size(kTable);\n";
        }
        out << "const std::string_view* const kCatalogueIds = kIds;\n"
            << "const std::size_t kCatalogueIdCount = " << ids.size() << ";\n";
        out << "\n}  // namespace ruhalo\n";
        writeFile(argv[1], out.str());
    } catch (const ParseError& e) {
        std::cerr << "ruhalo_po_table: " << e.message << "\n";
        return 1;
    }
    return 0;
}
