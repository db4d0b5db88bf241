#include <formsrt/ole/abi/interfaces.h>

#include <array>

namespace formsrt::ole {

QString hresultText(HResult hr) {
    struct Name {
        HResult hr;
        const char* text;
    };
    static constexpr std::array kNames{
        Name{HResult::Ok, "Ok"},
        Name{HResult::False, "False"},
        Name{HResult::NotImplemented, "NotImplemented"},
        Name{HResult::NoInterface, "NoInterface"},
        Name{HResult::Pointer, "Pointer"},
        Name{HResult::Fail, "Fail"},
        Name{HResult::Unexpected, "Unexpected"},
        Name{HResult::InvalidArgument, "InvalidArgument"},
        Name{HResult::OutOfMemory, "OutOfMemory"},
        Name{HResult::NoAggregation, "NoAggregation"},
        Name{HResult::ClassNotAvailable, "ClassNotAvailable"},
        Name{HResult::NoConnection, "NoConnection"},
        Name{HResult::MemberNotFound, "MemberNotFound"},
        Name{HResult::TypeMismatch, "TypeMismatch"},
        Name{HResult::UnknownName, "UnknownName"},
        Name{HResult::ExceptionOccurred, "ExceptionOccurred"},
        Name{HResult::Overflow, "Overflow"},
        Name{HResult::BadParamCount, "BadParamCount"},
    };
    const auto code =
        QStringLiteral("0x%1").arg(static_cast<std::uint32_t>(hr), 8, 16, QLatin1Char('0'));
    for (const Name& n : kNames) {
        if (n.hr == hr)
            return QStringLiteral("%1 (%2)").arg(QLatin1String(n.text), code);
    }
    return code;
}

}  // namespace formsrt::ole
