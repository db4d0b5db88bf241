#include <formsrt/ole/registry/moduleimage.h>

#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <vector>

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
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    std::memcpy(segments.data(), table.constData(), tableSize);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ElfW(Phdr)& segment = segments[i];
        if (!within(segment.p_offset, segment.p_filesz, size))
            return QStringLiteral(
                       "its segment %1 ends at byte %2, past the end of the file (%3 "
                       "bytes): it is cut short")
                .arg(i)
                .arg(segment.p_offset + segment.p_filesz)
                .arg(size);
    }
    // The loader changes the protection of what other segments describe,
    // RELRO among them, inside the memory the loadable ones mapped; one that
    // lies outside makes dlopen fail part-way, leaving the loader's state
    // behind for the program's exit to trip over.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const ElfW(Phdr)& segment = segments[i];
        // The thread-local image's size counts its zero-filled part, which
        // is not mapped; the stack's entry describes no memory at all.
        const std::uint64_t length = segment.p_type == PT_TLS ? segment.p_filesz : segment.p_memsz;
        if (segment.p_type == PT_LOAD || segment.p_type == PT_NULL ||
            segment.p_type == PT_GNU_STACK || length == 0)
            continue;
        const bool inside = std::any_of(segments.begin(), segments.end(), [&](const auto& load) {
            return load.p_type == PT_LOAD && segment.p_vaddr >= load.p_vaddr &&
                   within(segment.p_vaddr - load.p_vaddr, length, load.p_memsz);
        });
        if (!inside)
            return QStringLiteral(
                       "its segment %1 (type 0x%2) at address 0x%3 lies outside every "
                       "loadable segment: the file is damaged")
                .arg(i)
                .arg(segment.p_type, 0, 16)
                .arg(segment.p_vaddr, 0, 16);
    }
    return std::nullopt;
}

}  // namespace formsrt::ole
