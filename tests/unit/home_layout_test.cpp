// The definition tables byte for byte as the toolkit reads them on the
// program's home CPU, 32-bit big-endian PowerPC: each field at its offset, in
// its width, most significant byte first. Built only for that data model (the
// cross build, run under qemu-ppc).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "launch/options.h"
#include "ui/layout.h"

// The expected bytes are laid down most significant first and pointers as four bytes, so on
// another data model the comparisons would fail over the host rather than over the tables; the
// build stops instead.
static_assert(std::endian::native == std::endian::big && sizeof(void*) == 4,
              "these checks hold on the home data model only");

namespace {

// A record's expected bytes, written field by field in the home byte order.
class HomeBytes {
public:
    HomeBytes& u8(std::uint8_t value) { return put(value, 1); }
    // The cast keeps the two's complement bits: -1 becomes 0xFFFF and is laid down as FF FF.
    HomeBytes& i16(std::int16_t value) { return put(static_cast<std::uint16_t>(value), 2); }
    HomeBytes& u16(std::uint16_t value) { return put(value, 2); }
    HomeBytes& u32(std::uint32_t value) { return put(value, 4); }
    // Lays down the address itself, so a match shows where the pointer sits in the record and what
    // it points at, not what the text behind it says. The tests compare the texts separately.
    HomeBytes& pointer(const void* value)
    {
        return put(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(value)), 4);
    }
    HomeBytes& zeros(std::size_t count)
    {
        bytes.insert(bytes.end(), count, 0);
        return *this;
    }

    std::vector<unsigned char> bytes;

private:
    // Appends the low `width` bytes of the value, highest first. The window's width 435 is 0x01B3:
    // with width 2, shift 8 gives 01 and shift 0 gives B3. The shift is signed because the loop
    // ends when it drops below zero.
    HomeBytes& put(std::uint32_t value, int width)
    {
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<unsigned char>(value >> shift));
        }
        return *this;
    }
};

// Copies the record as it lies in memory, padding included, so a gap the compiler put between two
// fields shows as a difference. The record must be at least `size` bytes long.
std::vector<unsigned char> bytes_of(const void* record, std::size_t size)
{
    const auto* first = static_cast<const unsigned char*>(record);
    return std::vector<unsigned char>(first, first + size);
}

TEST(HomeLayout, WindowDefinitionFillsItsFiftyBytes)
{
    // Four words of position and size (8), two bytes and a word (4), two longs (8), five pointers
    // (20), four limits (8) and the last word (2) make the 50 bytes.
    const HomeBytes expected = HomeBytes()
                                   .i16(0).i16(0).i16(435).i16(230)
                                   .u8(1).u8(2).u16(0)
                                   .u32(0x00400770).u32(0x0001000E)
                                   .pointer(nullptr).pointer(nullptr).pointer(window_def.title)
                                   .pointer(nullptr).pointer(nullptr)
                                   .i16(-1).i16(-1).u16(65535).u16(65535)
                                   .u16(1);
    // Checks the hand-written list before the table, so a field left out here is not taken for a
    // fault in window_def.
    ASSERT_EQ(expected.bytes.size(), 50u);
    // The length is the literal 50, not sizeof, which keeps tail padding out of the comparison.
    EXPECT_EQ(bytes_of(&window_def, 50), expected.bytes);
    EXPECT_STREQ(window_def.title, "Kestrilon GUI");
}

TEST(HomeLayout, LabelFontIsTheEightByteTextAttribute)
{
    // The pointer comes from label_font itself, so these eight bytes prove only its place; the
    // text comparison below proves which font it names.
    const HomeBytes expected = HomeBytes().pointer(label_font.name).u16(9).u8(0).u8(1);
    EXPECT_EQ(bytes_of(&label_font, sizeof label_font), expected.bytes);
    EXPECT_STREQ(label_font.name, "xen.font");
}

TEST(HomeLayout, BevelBoxesAreTenByteRowsWithAZeroEndRow)
{
    // Five 16-bit fields make a row of ten bytes. Comparing the array's whole size also proves
    // that one box and one end row are all it holds.
    const HomeBytes expected = HomeBytes().i16(2).i16(144).i16(16).i16(182).i16(127).zeros(10);
    EXPECT_EQ(bytes_of(bevel_boxes, sizeof bevel_boxes), expected.bytes);
}

TEST(HomeLayout, GadgetRowsAreThirtySixBytesWithAZeroEndRow)
{
    struct Row {
        std::uint32_t kind;
        std::uint32_t flags;
        std::int16_t left, top, width, height;
        const char* label;
        std::uint32_t first, second;
        const void* third;   // the label list, or null
    };
    // The index is the gadget's id, so the order of these rows is checked too. The font has no
    // column because one pointer, &label_font, is expected in each row.
    const Row rows[GADGET_COUNT] = {
        {3, 0x90, 3, 16, 138, 127, "_compare with", 1, 0, category_labels},
        {2, 0x90, 150, 27, 21, 11, "_all subdirs", 1, 0, nullptr},
        {2, 0x90, 150, 43, 21, 11, "_show systeminformation", 1, 0, nullptr},
        {2, 0x90, 150, 59, 21, 11, "_full path", 1, 0, nullptr},
        {2, 0x90, 150, 75, 21, 11, "_merge outputfiles", 0, 0, nullptr},
        {2, 0x90, 150, 91, 21, 11, "_no requester", 0, 0, nullptr},
        {2, 0x90, 150, 107, 21, 11, "force _HTML output", 1, 0, nullptr},
        {2, 0x90, 150, 123, 21, 11, "_verbose", 1, 0, nullptr},
        {3, 0x90, 331, 16, 96, 47, "ch_eck", 1, CPU_CHECK_START, cpu_check_labels},
        {3, 0x90, 331, 106, 96, 37, "_list", 1, 0, image_mode_labels},
        {4, 0x50, 200, 147, 227, 20, "Suffi_x", 30, 0, nullptr},
        {4, 0x50, 200, 167, 227, 18, "C_ompare list", 120, 0, nullptr},
        {4, 0x50, 200, 187, 227, 18, "Out_put file", 120, 0, nullptr},
        {4, 0x50, 200, 207, 227, 18, "file/_dir", 120, 0, nullptr},
        {1, 0x410, 4, 150, 111, 25, "S_tart Kestrilon", 0, 0, nullptr},
        {1, 0x410, 4, 180, 111, 25, "Sta_rt all tests", 0, 0, nullptr},
    };
    for (int id = 0; id < GADGET_COUNT; ++id) {
        SCOPED_TRACE(id);
        const Row& row = rows[id];
        const GadgetDef& gadget = gadget_table[id];
        // A text field's third word is its initial text: an empty string.
        const void* third = row.kind == KIND_TEXT ? gadget.third : row.third;
        // The address of the table's empty string cannot be known here, so the expected bytes
        // borrow it from the row. That alone would accept a null or a wrong text, hence these two
        // checks.
        if (row.kind == KIND_TEXT) {
            ASSERT_NE(third, nullptr);
            EXPECT_STREQ(static_cast<const char*>(third), "");
        }
        // Two longs (8), four words (8), two pointers (8), two longs (8) and a last pointer (4)
        // make 36 bytes.
        const HomeBytes expected = HomeBytes()
                                       .u32(row.kind).u32(row.flags)
                                       .i16(row.left).i16(row.top).i16(row.width).i16(row.height)
                                       .pointer(gadget.label).pointer(&label_font)
                                       .u32(row.first).u32(row.second).pointer(third);
        EXPECT_EQ(bytes_of(&gadget, 36), expected.bytes);
        EXPECT_STREQ(gadget.label, row.label);
    }
    EXPECT_EQ(bytes_of(&gadget_table[GADGET_COUNT], 36), HomeBytes().zeros(36).bytes);
}

}  // namespace
