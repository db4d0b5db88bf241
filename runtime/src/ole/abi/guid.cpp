#include <formsrt/ole/abi/guid.h>

#include <QUuid>

namespace formsrt::ole {

// QUuid writes the same fields in the same order, in lower case.
QString Guid::toString() const {
    return QUuid(data1, data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5],
                 data4[6], data4[7])
        .toString(QUuid::WithBraces)
        .toUpper();
}

}  // namespace formsrt::ole
