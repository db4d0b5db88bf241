/*
 * Checks that a module file is a whole ELF file for this word size, and returns a sentence that
 * says what is wrong, or nullopt. It reads the ELF header, then the program header table that the
 * header points to, and tests that each segment lies inside the file. Each step relies on the one
 * before.
 */
#include <formsrt/ole/registry/moduleimage.h>

#include <elf.h>
#include <link.h>

#include <cstring>

namespace formsrt::ole {

namespace {

constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// Whether [offset, offset + length) lies within size, without overflow.
bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // Subtracts instead of adding, as offset + length could wrap round. With size 100, offset 90
    // and length 20, it finds 20 > 10 and fails.
    return offset <= size && length <= size - offset;
}

}  // namespace

std::optional<QString> moduleImageFault(const RegularFile& file) {
    const auto size = std::uint64_t(file.size());
    const QByteArray head = file.read(0, sizeof(ElfW(Ehdr)));
    if (head.size() < qsizetype(sizeof(ElfW(Ehdr))))
        return QStringLiteral("the file is %1 bytes, shorter than an ELF header").arg(size);
    ElfW(Ehdr) header;
    std::memcpy(&header, head.constData(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return QStringLiteral("it is not an ELF file");
    // The table is read below as an array of the native Phdr, so entries of another size would be
    // taken apart at the wrong places.
    if (header.e_ident[EI_CLASS] != kNativeClass || header.e_phentsize != sizeof(ElfW(Phdr)))
        return QStringLiteral("it is an ELF file of another word size or layout");
    const std::uint64_t tableSize = std::uint64_t(header.e_phnum) * sizeof(ElfW(Phdr));
    if (!within(header.e_phoff, tableSize, size))
        return QStringLiteral(
                   "its program headers end past the end of the file (%1 bytes): it "
                   "is cut short")
            .arg(size);
    const QByteArray table = file.read(qint64(header.e_phoff), qint64(tableSize));
    if (std::uint64_t(table.size()) < tableSize)
        return QStringLiteral("the file was cut short while it was read");
    for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
        ElfW(Phdr) segment;
        // Copied out because the bytes in the array need not be aligned for the struct.
        std::memcpy(&segment, table.constData() + i * sizeof segment, sizeof segment);
        if (!within(segment.p_offset, segment.p_filesz, size))
            return QStringLiteral(
                       "its segment %1 ends at byte %2, past the end of the file (%3 "
                       "bytes): it is cut short")
                .arg(i)
                .arg(segment.p_offset + segment.p_filesz)
                .arg(size);
    }
    return std::nullopt;
}

}  // namespace formsrt::ole
