#include "core/View.h"

namespace zanfolino {

View::View(QObject* parent) : QObject(parent) {}

}  // namespace zanfolino
