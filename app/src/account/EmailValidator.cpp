#include "account/EmailValidator.h"

#include <QRegularExpression>

namespace zanfolino {

bool EmailValidator::isValid(const QString& address) {
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
                       "@([A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?\\.)+[A-Za-z]{2,}$"));
    return address.size() <= 254 && pattern.match(address).hasMatch();
}

}  // namespace zanfolino
