#include "classlookup.h"

#include <QDir>
#include <string_view>
#include <vector>

#include <formsrt/ole/registry/registry.h>
#include "fuzzcheck.h"

namespace fuzz {

namespace {

using formsrt::ole::Guid;

constexpr qsizetype kGuidLength = 38;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"

std::vector<Guid> classIdsIn(const QByteArray& input) {
    std::vector<Guid> ids{Guid::literal("{E606B6DF-25BE-45B4-A0CB-DDB91FAD7866}"),
                          Guid::literal("{00000000-0000-0000-0000-000000000001}")};
    // The search resumes one byte after the brace, not after the candidate, so an id behind a
    // stray brace, as in "{{E606...", is still tried.
    for (qsizetype at = input.indexOf('{'); at >= 0 && at + kGuidLength <= input.size();
         at = input.indexOf('{', at + 1)) {
        const std::string_view text(input.constData() + at, std::size_t(kGuidLength));
        if (const auto id = Guid::parse(text))
            ids.push_back(*id);
    }
    return ids;
}

}  // namespace

void lookUpClasses(const QByteArray& input, const QString& source, bool isManifest) {
    for (const Guid& id : classIdsIn(input)) {
        const auto found = formsrt::ole::findClass(id);
        if (!found)
            continue;
        check(found->classId == id, "found another class than asked", id.toString());
        check(found->foundIn == source, "found in a file never written", found->foundIn);
        // A section without a module names none (the host says so); any
        // module it names is made absolute beside the program.
        if (isManifest && !found->modulePath.isEmpty())
            check(QDir::isAbsolutePath(found->modulePath), "a manifest module not made absolute",
                  found->modulePath);
    }
    const auto named = formsrt::ole::classIdFromProgId(QStringLiteral("scroller.ZYKSCROLLER"));
    // The manifest names a class and its programmatic id in one section, so
    // the id it gives for the name must lead back to that section.
    if (named && isManifest)
        check(formsrt::ole::findClass(*named).has_value(), "a manifest name leads nowhere",
              named->toString());
}

}  // namespace fuzz
