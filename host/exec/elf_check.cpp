/*
 * Opens the file, takes its size and checks its headers in stages, each relying on the one before:
 * magic, class and machine, type, header tables, then segments. The first stage that fails
 * supplies the reason. Headers are read with pread into local buffers and not through a mapping,
 * so a short file shows up as a failed read.
 */
#include "host/exec/elf_check.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

// The linker's symbol for this program file's own ELF header.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));

namespace {

#if __ELF_NATIVE_CLASS == 64
constexpr unsigned char NATIVE_CLASS = ELFCLASS64;
#else
constexpr unsigned char NATIVE_CLASS = ELFCLASS32;
#endif
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr unsigned char NATIVE_DATA = ELFDATA2MSB;
#else
constexpr unsigned char NATIVE_DATA = ELFDATA2LSB;
#endif

// The machine this program file was built for, from its own headers.
std::uint16_t native_machine()
{
    return __ehdr_start.e_machine;
}

// A short read counts as a failure too, so the buffer is used only when it was filled completely.
bool read_at(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    return pread(fd, buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// Whether [offset, offset + count * size) lies within `file_size`, without overflow.
bool within(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t file_size)
{
    // Dividing the room left avoids a product that could wrap: offset 64, count 3 and size 56 in a
    // file of 200 leave 136 / 56 = 2 entries, so 3 do not fit. A zero size skips the division.
    if (offset > file_size || (size != 0 && count > (file_size - offset) / size)) {
        return false;
    }
    return true;
}

const char* check_headers(int fd, std::uint64_t file_size)
{
    ElfW(Ehdr) header;
    if (!read_at(fd, &header, sizeof header, 0) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
        return "not an ELF file";
    }
    // Class and byte order are compared before the later fields, which have the layout of `header`
    // only when both match.
    if (header.e_ident[EI_CLASS] != NATIVE_CLASS || header.e_ident[EI_DATA] != NATIVE_DATA
        || header.e_machine != native_machine()) {
        return "built for another machine";
    }
    if (header.e_type != ET_DYN) {
        return "not a shared object";
    }
    // The entry size must equal the struct's, because the loop below steps through the table by
    // that size.
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0
        || !within(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), file_size)) {
        return "its program headers are missing or lie past its end (a truncated file?)";
    }
    if (header.e_shnum != 0 && !within(header.e_shoff, header.e_shnum, header.e_shentsize, file_size)) {
        return "its section headers lie past its end (a truncated file?)";
    }
    for (std::uint64_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        if (!read_at(fd, &segment, sizeof segment, header.e_phoff + i * sizeof segment)) {
            return "its program headers cannot be read";
        }
        // The size in the file counts, not the size in memory, which may be larger: the rest is
        // filled with zeros.
        if ((segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC)
            && !within(segment.p_offset, 1, segment.p_filesz, file_size)) {
            return "a segment lies past its end (a truncated file?)";
        }
    }
    return nullptr;
}

}  // namespace

const char* check_shared_object(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::strerror(errno);
    }
    struct stat info = {};
    const char* failure = nullptr;
    // Asking the open descriptor, not the path, ties the size to the same file whose headers are
    // read.
    if (fstat(fd, &info) != 0) {
        failure = std::strerror(errno);
    } else if (!S_ISREG(info.st_mode)) {
        failure = "not a regular file";
    } else {
        failure = check_headers(fd, static_cast<std::uint64_t>(info.st_size));
    }
    close(fd);
    return failure;
}
