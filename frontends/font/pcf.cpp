#include "frontends/font/pcf.hpp"

#include <optional>
#include <stdexcept>

namespace ruhalo::pcf {

namespace {

// Table types of the table of contents.
constexpr std::uint32_t kAccelerators = 1u << 1;
constexpr std::uint32_t kMetrics = 1u << 2;
constexpr std::uint32_t kBitmaps = 1u << 3;
constexpr std::uint32_t kEncodings = 1u << 5;
constexpr std::uint32_t kBdfAccelerators = 1u << 8;

// Bits of a table's format word.
constexpr std::uint32_t kByteMsbFirst = 1u << 2;
constexpr std::uint32_t kBitMsbFirst = 1u << 3;
constexpr std::uint32_t kCompressedMetrics = 0x100;
constexpr std::uint32_t kFormatMask = 0xFFFFFF00;

[[noreturn]] void fail(const std::string& what)
{
    throw std::runtime_error("not a usable PCF font: " + what);
}

// Reads integers of a table in the table's byte order, with bounds checks.
class Reader {
public:
    Reader(std::string_view data, std::size_t at, bool msbFirst)
        : data_(data), at_(at), msbFirst_(msbFirst)
    {
    }

    std::uint32_t unsignedOf(int bytes)
    {
        if (at_ + static_cast<std::size_t>(bytes) > data_.size()) fail("a table runs past the end");
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const auto byte = static_cast<std::uint8_t>(data_[at_ + static_cast<std::size_t>(i)]);
            const int shift = msbFirst_ ? 8 * (bytes - 1 - i) : 8 * i;
            value |= static_cast<std::uint32_t>(byte) << shift;
        }
        at_ += static_cast<std::size_t>(bytes);
        return value;
    }
    std::uint32_t u32() { return unsignedOf(4); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    int u16() { return static_cast<int>(unsignedOf(2)); }
    int i16() { return static_cast<std::int16_t>(unsignedOf(2)); }
    int u8() { return static_cast<int>(unsignedOf(1)); }
    void skip(std::size_t bytes) { at_ += bytes; }
    std::size_t at() const { return at_; }

private:
    std::string_view data_;
    std::size_t at_;
    bool msbFirst_;
};

struct Table {
    std::uint32_t format = 0;
    std::size_t offset = 0;
};

struct Metrics {
    int left = 0, right = 0, ascent = 0, descent = 0;
};

// Opens a table: checks the format word stored at its start, which is always
// least significant byte first, and returns a reader placed after it.
Reader open(std::string_view data, const Table& table)
{
    Reader lsb{data, table.offset, false};
    const std::uint32_t format = lsb.u32();
    if (format != table.format) fail("a table's format does not match its entry");
    return Reader{data, lsb.at(), (format & kByteMsbFirst) != 0};
}

Metrics readMetric(Reader& in, bool compressed)
{
    Metrics m;
    if (compressed) {
        m.left = in.u8() - 0x80;
        m.right = in.u8() - 0x80;
        in.u8();  // character width
        m.ascent = in.u8() - 0x80;
        m.descent = in.u8() - 0x80;
    } else {
        m.left = in.i16();
        m.right = in.i16();
        in.i16();  // character width
        m.ascent = in.i16();
        m.descent = in.i16();
        in.u16();  // attributes
    }
    return m;
}

}  // namespace

CellFont readCellFont(std::string_view data)
{
    if (data.substr(0, 4) != std::string_view{"\1fcp", 4}) fail("no PCF header");
    Reader toc{data, 4, false};
    const std::uint32_t count = toc.u32();
    if (count > 64) fail("too many tables");
    std::optional<Table> accel, bdfAccel, metrics, bitmaps, encodings;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t type = toc.u32();
        Table table;
        table.format = toc.u32();
        toc.u32();  // size
        table.offset = toc.u32();
        if (type == kAccelerators) accel = table;
        if (type == kBdfAccelerators) bdfAccel = table;
        if (type == kMetrics) metrics = table;
        if (type == kBitmaps) bitmaps = table;
        if (type == kEncodings) encodings = table;
    }
    if (bdfAccel) accel = bdfAccel;
    if (!accel || !metrics || !bitmaps || !encodings) fail("a table is missing");

    // The font's ascent places each glyph's box in the cell.
    Reader a = open(data, *accel);
    a.skip(8);
    const std::int32_t fontAscent = a.i32();
    const std::int32_t fontDescent = a.i32();
    if (fontAscent + fontDescent != kCellHeight) fail("the cell is not 16 pixels high");

    Reader m = open(data, *metrics);
    const bool compressed = (metrics->format & kFormatMask) == kCompressedMetrics;
    const int glyphs = compressed ? m.i16() : m.i32();
    if (glyphs < 0) fail("a negative glyph count");
    std::vector<Metrics> boxes;
    for (int i = 0; i < glyphs; ++i) boxes.push_back(readMetric(m, compressed));

    Reader b = open(data, *bitmaps);
    if (b.i32() != glyphs) fail("bitmaps and metrics count different glyphs");
    std::vector<std::uint32_t> offsets;
    for (int i = 0; i < glyphs; ++i) offsets.push_back(b.u32());
    std::array<std::uint32_t, 4> sizes{};
    for (auto& size : sizes) size = b.u32();
    const std::size_t bitmapStart = b.at();
    const int pad = 1 << (bitmaps->format & 3);          // row padding in bytes
    const int unit = 1 << ((bitmaps->format >> 4) & 3);  // bytes read as one unit
    const bool byteMsb = (bitmaps->format & kByteMsbFirst) != 0;
    const bool bitMsb = (bitmaps->format & kBitMsbFirst) != 0;
    const std::size_t bitmapEnd = bitmapStart + sizes[bitmaps->format & 3];
    if (bitmapEnd > data.size()) fail("the bitmaps run past the end");

    Reader e = open(data, *encodings);
    const int minByte2 = e.i16();
    const int maxByte2 = e.i16();
    const int minByte1 = e.i16();
    const int maxByte1 = e.i16();
    e.i16();  // default character
    if (minByte1 != 0 || maxByte2 < minByte2) fail("not a single-byte encoding");
    std::vector<int> glyphOf(static_cast<std::size_t>(kCodes), 0xFFFF);
    const int columns = maxByte2 - minByte2 + 1;
    for (int row = minByte1; row <= maxByte1; ++row) {
        for (int i = 0; i < columns; ++i) {
            const int index = e.u16();
            const int code = minByte2 + i;
            if (row == 0 && code < kCodes) glyphOf[static_cast<std::size_t>(code)] = index;
        }
    }

    CellFont font;
    for (int code = 0; code < kCodes; ++code) {
        const int index = glyphOf[static_cast<std::size_t>(code)];
        if (index == 0xFFFF) continue;
        if (index >= glyphs) fail("an encoding names a glyph that does not exist");
        const Metrics& box = boxes[static_cast<std::size_t>(index)];
        const int width = box.right - box.left;
        const int height = box.ascent + box.descent;
        if (width < 0 || height < 0) fail("a glyph box of negative size");
        const int rowBytes = (width + 8 * pad - 1) / (8 * pad) * pad;
        for (int y = 0; y < height; ++y) {
            const int cellY = fontAscent - box.ascent + y;
            if (cellY < 0 || cellY >= kCellHeight) continue;
            std::uint8_t& out = font.rows[static_cast<std::size_t>(code * kCellHeight + cellY)];
            for (int x = 0; x < width; ++x) {
                const int cellX = box.left + x;
                if (cellX < 0 || cellX >= kCellWidth) continue;
                // The pixel's unit, read in the table's byte order, and its bit there.
                const std::size_t rowStart = bitmapStart +
                                             offsets[static_cast<std::size_t>(index)] +
                                             static_cast<std::size_t>(y * rowBytes);
                const int unitIndex = x / (8 * unit);
                const std::size_t unitAt = rowStart + static_cast<std::size_t>(unitIndex * unit);
                if (unitAt + static_cast<std::size_t>(unit) > bitmapEnd)
                    fail("a glyph runs past the bitmaps");
                Reader u{data, unitAt, byteMsb};
                const std::uint32_t bits = u.unsignedOf(unit);
                const int bit = x % (8 * unit);
                const int shift = bitMsb ? 8 * unit - 1 - bit : bit;
                if ((bits >> shift) & 1u) out |= static_cast<std::uint8_t>(0x80 >> cellX);
            }
        }
        font.present[static_cast<std::size_t>(code)] = true;
    }
    return font;
}

std::vector<int> completeCodePage437(CellFont& font)
{
    auto rows = [&font](int code, int row) -> std::uint8_t& {
        return font.rows[static_cast<std::size_t>(code * kCellHeight + row)];
    };
    if (!font.present[7] && font.present[8]) {
        for (int y = 0; y < kCellHeight; ++y) rows(7, y) = static_cast<std::uint8_t>(~rows(8, y));
        font.present[7] = true;
    }
    if (!font.present[14] && font.present[13]) {
        constexpr int kBeamRows = 3;
        int top = 0;  // the first row of the note's ink
        while (top < kCellHeight && rows(13, top) == 0) ++top;
        for (int y = 0; y < kCellHeight; ++y) {
            const std::uint8_t note = rows(13, y);
            const bool beam = y < top + kBeamRows;
            rows(14, y) = beam ? note : static_cast<std::uint8_t>(note | note >> 4);
        }
        font.present[14] = true;
    }
    std::vector<int> missing;
    for (int code = 0; code < kCodes; ++code) {
        if (!font.present[static_cast<std::size_t>(code)]) missing.push_back(code);
    }
    return missing;
}

std::string tableSource(const CellFont& font, std::string_view origin)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out += "// Generated at build time from ";
    out += origin;
    out += "; do not edit.\n";
    out += "#include \"frontends/font/font.hpp\"\n\nnamespace ruhalo::font {\n\n";
    out += "const std::array<std::uint8_t, 256 * 16>& cp437Font()\n{\n";
    out += "    static constexpr std::array<std::uint8_t, 256 * 16> kTable{\n";
    for (int code = 0; code < kCodes; ++code) {
        out += "        ";
        for (int y = 0; y < kCellHeight; ++y) {
            const std::uint8_t row = font.rows[static_cast<std::size_t>(code * kCellHeight + y)];
            out += "0x";
            out += kHex[row >> 4];
            out += kHex[row & 15];
            out += y + 1 < kCellHeight ? ", " : ",";
        }
        out += "  // " + std::to_string(code) + "\n";
    }
    out += "    };\n    return kTable;\n}\n\n}  // namespace ruhalo::font\n";
    return out;
}

}  // namespace ruhalo::pcf
