// The font: the PCF reader on fonts built here in each of the layouts PCF
// allows, the two codes drawn by rule, and the table made from Terminus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontends/font/font.hpp"
#include "frontends/font/pcf.hpp"

namespace ruhalo {
namespace {

// A glyph as rows of '#' and '.', eight columns each.
using Picture = std::vector<std::string>;

// Packs each line into one byte with the leftmost column in the highest bit, so ".#......" gives
// 0x40. Columns past the eighth are dropped and a short line is filled with unlit ones.
std::vector<std::uint8_t> bitsOf(const Picture& picture)
{
    std::vector<std::uint8_t> rows;
    for (const std::string& line : picture) {
        std::uint8_t bits = 0;
        for (std::size_t x = 0; x < line.size() && x < 8; ++x) {
            if (line[x] == '#') bits |= static_cast<std::uint8_t>(0x80 >> x);
        }
        rows.push_back(bits);
    }
    return rows;
}

// The reverse of bitsOf, so that a failed comparison prints as a picture. The pointer must have
// count bytes behind it; the default of 16 is one cell.
Picture pictureOf(const std::uint8_t* rows, int count = 16)
{
    Picture picture;
    for (int y = 0; y < count; ++y) {
        std::string line;
        for (int x = 0; x < 8; ++x) line += (rows[y] & (0x80 >> x)) ? '#' : '.';
        picture.push_back(line);
    }
    return picture;
}

// Writes a small PCF font: glyph boxes with their own metrics, stored with
// the given byte order, bit order, row padding and scan unit.
struct PcfLayout {
    // Byte order applies to the numbers in the tables and to the bytes inside a scan unit; bit
    // order decides which end of a unit holds the leftmost column. The unit must not be larger
    // than the padding, or build() would write past the end of a row.
    bool byteMsb = true;
    bool bitMsb = true;
    int padLog2 = 0;   // rows padded to 1, 2, 4 or 8 bytes
    int unitLog2 = 0;  // read in units of 1, 2 or 4 bytes
    bool compressedMetrics = true;
};

// The ink needs ascent + descent rows of at least width columns: build() copies the rows as they
// are and does not compare them with the metrics.
struct Glyph {
    int code;
    int left, width, ascent, descent;  // the box; ink given for its rows
    Picture ink;                       // width columns per row, '#' lit
};

class PcfWriter {
public:
    explicit PcfWriter(PcfLayout layout) : layout_(layout) {}

    // Builds each table as a string first, because the directory at the front of the file needs
    // their sizes and offsets. Every format word is stored low byte first, whatever the layout;
    // the other numbers inside the tables follow byteMsb.
    std::string build(const std::vector<Glyph>& glyphs, int fontAscent = 12, int fontDescent = 4)
    {
        const std::uint32_t dataFormat = (layout_.byteMsb ? 4u : 0u) | (layout_.bitMsb ? 8u : 0u);
        // Padding goes in bits 0-1, byte order in bit 2, bit order in bit 3 and the scan unit from
        // bit 4. Low byte first, high bit first, with padding and unit of 4 bytes gives 8 + 2 +
        // 0x20 = 0x2A.
        const std::uint32_t bitmapFormat = dataFormat |
                                           static_cast<std::uint32_t>(layout_.padLog2) |
                                           static_cast<std::uint32_t>(layout_.unitLog2) << 4;
        const std::uint32_t metricsFormat = dataFormat | (layout_.compressedMetrics ? 0x100u : 0u);

        std::string accel = word32(dataFormat, false);
        bool big = layout_.byteMsb;
        accel += std::string(8, '\0');
        accel += word32(static_cast<std::uint32_t>(fontAscent), big);
        accel += word32(static_cast<std::uint32_t>(fontDescent), big);

        std::string metrics = word32(metricsFormat, false);
        if (layout_.compressedMetrics) {
            metrics += word16(static_cast<std::uint32_t>(glyphs.size()), big);
            for (const Glyph& g : glyphs) {
                // Compressed metrics are single bytes with 0x80 added, which leaves room for -128
                // to 127. The '.' box becomes 82 85 83 82 80 in hex: left 2, right edge 5, width
                // 3, ascent 2, descent 0.
                for (int v : {g.left, g.left + g.width, g.width, g.ascent, g.descent}) {
                    metrics += static_cast<char>(v + 0x80);
                }
            }
        } else {
            metrics += word32(static_cast<std::uint32_t>(glyphs.size()), big);
            for (const Glyph& g : glyphs) {
                // The full form has 16-bit values and a sixth one, the attributes, left at 0 here.
                for (int v : {g.left, g.left + g.width, g.width, g.ascent, g.descent, 0}) {
                    metrics += word16(static_cast<std::uint32_t>(v), big);
                }
            }
        }

        const int pad = 1 << layout_.padLog2;
        const int unit = 1 << layout_.unitLog2;
        std::string bits;
        std::vector<std::uint32_t> offsets;
        for (const Glyph& g : glyphs) {
            offsets.push_back(static_cast<std::uint32_t>(bits.size()));
            // Rounds the width up to whole padding units: 3 columns padded to 4 bytes take (3 +
            // 31) / 32 * 4 = 4 bytes.
            const int rowBytes = (g.width + 8 * pad - 1) / (8 * pad) * pad;
            for (const std::string& line : g.ink) {
                std::string row(static_cast<std::size_t>(rowBytes), '\0');
                for (int x = 0; x < g.width; ++x) {
                    if (line[static_cast<std::size_t>(x)] != '#') continue;
                    // Finds the column's bit within its unit as a number, then the byte that holds
                    // it. In a 4-byte unit with the high bit first, column 0 is bit 31: byte 0
                    // when the high byte comes first, byte 3 when the low one does.
                    const int unitIndex = x / (8 * unit);
                    const int bit = x % (8 * unit);
                    const int shift = layout_.bitMsb ? 8 * unit - 1 - bit : bit;
                    const int byteInUnit = layout_.byteMsb ? unit - 1 - shift / 8 : shift / 8;
                    row[static_cast<std::size_t>(unitIndex * unit + byteInUnit)] |=
                        static_cast<char>(1 << (shift % 8));
                }
                bits += row;
            }
        }
        std::string bitmaps = word32(bitmapFormat, false);
        bitmaps += word32(static_cast<std::uint32_t>(glyphs.size()), big);
        for (std::uint32_t offset : offsets) bitmaps += word32(offset, big);
        // The format keeps one total size for each of the four row paddings. All four get the real
        // size, so the entry for the padding in use is right.
        for (int i = 0; i < 4; ++i) bitmaps += word32(static_cast<std::uint32_t>(bits.size()), big);
        bitmaps += bits;

        std::string encodings = word32(dataFormat, false);
        // First and last low byte, first and last high byte, then the default character: a single
        // row of 256 codes.
        for (int v : {0, 255, 0, 0, 0}) encodings += word16(static_cast<std::uint32_t>(v), big);
        // 0xFFFF marks a code without a glyph. Should two glyphs share a code, the later one wins.
        std::vector<std::uint32_t> index(256, 0xFFFF);
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            index[static_cast<std::size_t>(glyphs[i].code)] = static_cast<std::uint32_t>(i);
        }
        for (std::uint32_t i : index) encodings += word16(i, big);

        // Tables: accelerators, metrics, bitmaps, encodings.
        const std::vector<std::pair<std::uint32_t, std::string*>> tables{
            {1u << 1, &accel}, {1u << 2, &metrics}, {1u << 3, &bitmaps}, {1u << 5, &encodings}};
        std::string file = std::string{"\1fcp", 4} + word32(4, false);
        // The first table follows the 8-byte header and four entries of 16 bytes, at 8 + 64 = 72.
        std::size_t offset = file.size() + 16 * tables.size();
        std::string body;
        for (const auto& [type, data] : tables) {
            const std::uint32_t format = type == (1u << 2)   ? metricsFormat
                                         : type == (1u << 3) ? bitmapFormat
                                                             : dataFormat;
            // The entry is written before the table is filled up to a multiple of 4, so it records
            // the unpadded size, while the next offset counts the filling too.
            file += word32(type, false) + word32(format, false) +
                    word32(static_cast<std::uint32_t>(data->size()), false) +
                    word32(static_cast<std::uint32_t>(offset), false);
            while (data->size() % 4 != 0) *data += '\0';
            offset += data->size();
            body += *data;
        }
        return file + body;
    }

private:
    static std::string word32(std::uint32_t v, bool big)
    {
        std::string out(4, '\0');
        for (int i = 0; i < 4; ++i) {
            out[static_cast<std::size_t>(big ? 3 - i : i)] = static_cast<char>(v >> (8 * i) & 0xFF);
        }
        return out;
    }
    // Keeps the low 16 bits, so a negative metric cast to unsigned comes out in two's complement:
    // -1 is FF FF.
    static std::string word16(std::uint32_t v, bool big)
    {
        std::string out(2, '\0');
        out[big ? 1u : 0u] = static_cast<char>(v & 0xFF);
        out[big ? 0u : 1u] = static_cast<char>(v >> 8 & 0xFF);
        return out;
    }

    PcfLayout layout_;
};

// A full cell for 'A' and a small box for '.', placed by its metrics: three
// columns wide from column 2, its two rows ending at the baseline (row 12).
const std::vector<Glyph> kGlyphs{
    {'A',
     0,
     8,
     12,
     4,
     {"........", "........", "...##...", "..#..#..", ".#....#.", ".#....#.", ".######.",
      ".#....#.", ".#....#.", ".#....#.", ".#....#.", "........", "........", "........",
      "........", "#......#"}},
    {'.', 2, 3, 2, 0, {"#.#", ".#."}},
};

const Picture kCellA = {"........", "........", "...##...", "..#..#..", ".#....#.", ".#....#.",
                        ".######.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", "........",
                        "........", "........", "........", "#......#"};
// The box's top row is the font's ascent less its own, 12 - 2 = 10 counted from 0, and its left
// bearing of 2 shifts the ink two columns to the right.
const Picture kCellDot = {"........", "........", "........", "........", "........", "........",
                          "........", "........", "........", "........", "..#.#...", "...#....",
                          "........", "........", "........", "........"};

TEST(PcfReader, ReadsEveryLayoutIntoTheSameCells)
{
    // Together these take in all four pairs of byte and bit order, every padding from 1 to 8
    // bytes, units of 1, 2 and 4 bytes, and both forms of metrics.
    const std::vector<PcfLayout> layouts{
        {true, true, 0, 0, true},  {false, false, 0, 0, true}, {true, true, 2, 0, false},
        {false, true, 2, 2, true}, {true, false, 2, 2, false}, {false, false, 3, 1, true},
        {true, true, 2, 1, true},  {false, true, 1, 0, false},
    };
    for (const PcfLayout& layout : layouts) {
        SCOPED_TRACE(::testing::Message()
                     << "byteMsb " << layout.byteMsb << " bitMsb " << layout.bitMsb << " pad "
                     << (1 << layout.padLog2) << " unit " << (1 << layout.unitLog2));
        const auto font = pcf::readCellFont(PcfWriter{layout}.build(kGlyphs));
        EXPECT_EQ(pictureOf(&font.rows['A' * 16]), kCellA);
        EXPECT_EQ(pictureOf(&font.rows['.' * 16]), kCellDot);
        EXPECT_TRUE(font.present['A']);
        EXPECT_TRUE(font.present['.']);
        EXPECT_FALSE(font.present['B']);
        // Neither 'B' nor the space is in kGlyphs, so codes without a glyph must share the same
        // rows.
        EXPECT_EQ(pictureOf(&font.rows['B' * 16]), pictureOf(&font.rows[' ' * 16]));
    }
}

TEST(PcfReader, RefusesWhatIsNoCellFont)
{
    const std::string good = PcfWriter{{}}.build(kGlyphs);
    EXPECT_THROW(pcf::readCellFont("STARTFONT 2.1\n"), std::runtime_error);
    // The whole font is 688 bytes; half of it keeps the directory intact and breaks off inside the
    // encodings table.
    EXPECT_THROW(pcf::readCellFont(good.substr(0, good.size() / 2)), std::runtime_error);
    // An ascent of 14 and a descent of 4 make 18 rows, not the cell's 16.
    EXPECT_THROW(pcf::readCellFont(PcfWriter{{}}.build(kGlyphs, 14, 4)), std::runtime_error);
    std::string wrongFormat = good;
    // The search starts at 8 to pass over the table count, which is also 4, and finds the metrics
    // entry's type. Its format, 4 bytes on, then disagrees with the format word in the table
    // itself.
    wrongFormat[good.find(std::string{"\4\0\0\0", 4}, 8) + 4] ^= 0x04;  // an entry's byte order
    EXPECT_THROW(pcf::readCellFont(wrongFormat), std::runtime_error);
}

TEST(PcfReader, DrawsTheBulletAndTheNotesByRule)
{
    pcf::CellFont font;
    const auto inverseBullet =
        bitsOf({"########", "########", "########", "###..###", "##....##", "##....##", "###..###",
                "########", "########", "########", "########", "########", "########", "########",
                "########", "########"});
    const auto note =
        bitsOf({"........", "..#####.", "..#...#.", "..#####.", "..#.....", "..#.....", "##......",
                "........", "........", "........", "........", "........", "........", "........",
                "........", "........"});
    std::copy(inverseBullet.begin(), inverseBullet.end(), font.rows.begin() + 8 * 16);
    std::copy(note.begin(), note.end(), font.rows.begin() + 13 * 16);
    // With only 7 and 14 marked as lacking, an empty result below means that both were drawn.
    font.present.fill(true);
    font.present[7] = font.present[14] = false;

    EXPECT_TRUE(pcf::completeCodePage437(font).empty());
    EXPECT_EQ(pictureOf(&font.rows[7 * 16]),
              (Picture{"........", "........", "........", "...##...", "..####..", "..####..",
                       "...##...", "........", "........", "........", "........", "........",
                       "........", "........", "........", "........"}));
    // Below the note's flag, the stem and foot are repeated four columns to the right: "..#....."
    // becomes "..#...#." and "##......" becomes "##..##..".
    EXPECT_EQ(pictureOf(&font.rows[14 * 16]),
              (Picture{"........", "..#####.", "..#...#.", "..#####.", "..#...#.", "..#...#.",
                       "##..##..", "........", "........", "........", "........", "........",
                       "........", "........", "........", "........"}));

    pcf::CellFont lacking;
    lacking.present.fill(true);
    lacking.present[8] = lacking.present[7] = lacking.present[200] = false;
    // Without glyph 8 there is nothing to invert for 7, so both are reported along with 200, in
    // ascending order.
    EXPECT_EQ(pcf::completeCodePage437(lacking), (std::vector<int>{7, 8, 200}));
}

TEST(Cp437Font, TerminusTableHasTheGameGlyphs)
{
    const auto& font = font::cp437Font();
    // The table is flat, 16 bytes for each code, and its codes are those of code page 437: ä is
    // 132 there.
    auto glyph = [&font](int code) {
        return pictureOf(&font[static_cast<std::size_t>(code) * 16]);
    };
    EXPECT_EQ(glyph(219), Picture(16, "########"));  // the map's buildings
    EXPECT_EQ(glyph(' '), Picture(16, "........"));
    EXPECT_EQ(glyph(132),  // ä
              (Picture{"........", "........", "..#..#..", "..#..#..", "........", "..####..",
                       "......#.", "..#####.", ".#....#.", ".#....#.", ".#....#.", "..#####.",
                       "........", "........", "........", "........"}));
    EXPECT_EQ(glyph(148),  // ö
              (Picture{"........", "........", "..#..#..", "..#..#..", "........", "..####..",
                       ".#....#.", ".#....#.", ".#....#.", ".#....#.", ".#....#.", "..####..",
                       "........", "........", "........", "........"}));
    // The bullet is the inverse bullet inverted; the notes grow out of the note.
    for (int y = 0; y < 16; ++y) {
        // The cast matters: ~ works on an int, so ~0xE7 would be -232 and not the byte 0x18.
        EXPECT_EQ(font[7 * 16 + static_cast<std::size_t>(y)],
                  static_cast<std::uint8_t>(~font[8 * 16 + static_cast<std::size_t>(y)]));
    }
    EXPECT_NE(glyph(14), glyph(13));
    EXPECT_NE(glyph(14), Picture(16, "........"));
}

}  // namespace
}  // namespace ruhalo
