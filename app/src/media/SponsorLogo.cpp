#include "media/SponsorLogo.h"

namespace zanfolino {

namespace {
constexpr qint64 kAnimationMs = static_cast<qint64>(SponsorLogo::TIME * 1000);
}

SponsorLogo::SponsorLogo(qreal scale, QObject* parent)
    : QObject(parent), _scale(scale), _tween([this](qreal size) { setSize(size); }) {}

void SponsorLogo::setSource(const QUrl& source) {
    if (_source == source) {
        return;
    }
    _source = source;
    emit sourceChanged();
    if (!source.isEmpty()) {
        show();
    }
}

void SponsorLogo::show() {
    _tween.start(_size, 1, kAnimationMs);
}

void SponsorLogo::hide() {
    _tween.start(_size, 0, kAnimationMs, [this] { setSource({}); });
}

void SponsorLogo::setSize(qreal size) {
    if (_size == size) {
        return;
    }
    _size = size;
    emit imgSizeChanged();
}

}  // namespace zanfolino
