// Build-time converter: an uncompressed PCF font in code page 437 order to the
// C++ source of the 256 by 16 byte table. Usage: pcf_to_table FONT.pcf OUT.cpp NAME
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "frontends/font/pcf.hpp"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: pcf_to_table FONT.pcf OUT.cpp NAME\n";
        return 2;
    }
    std::ifstream in{argv[1], std::ios::binary};
    if (!in) {
        std::cerr << "pcf_to_table: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream data;
    data << in.rdbuf();
    try {
        auto font = ruhalo::pcf::readCellFont(data.str());
        for (int code : ruhalo::pcf::completeCodePage437(font)) {
            std::cerr << "pcf_to_table: warning: no glyph for code " << code << ", left blank\n";
        }
        std::ofstream out{argv[2], std::ios::binary};
        out << ruhalo::pcf::tableSource(font, argv[3]);
        if (!out) throw std::runtime_error(std::string{"cannot write "} + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "pcf_to_table: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
