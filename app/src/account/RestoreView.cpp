#include "account/RestoreView.h"

#include "account/AccountRequests.h"
#include "core/Configuration.h"

namespace zanfolino {

RestoreView::RestoreView() {
    _email.setLabel(QStringLiteral("Deine E-Mail-Adresse"));
    _email.setRestrict(Configuration::EMAIL_RESTRICT);
    _email.setType(QStringLiteral("email"));
    _email.setReturnLabel(QStringLiteral("send"));
    connect(&_email, &LabeledTextInput::okInput, this, &RestoreView::restore);
}

void RestoreView::restore() {
    clearFocus();
    AccountRequests::instance().restorePassword(_email.value());
}

}  // namespace zanfolino
