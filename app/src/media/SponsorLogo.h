#pragma once

#include "media/Tween.h"

#include <QtQml/qqml.h>
#include <QObject>
#include <QUrl>

namespace zanfolino {

// One animated logo slot of the sponsor splash: an area of 600 × 270 with one picture `img`
// that grows in when shown and shrinks away when hidden.
class SponsorLogo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sponsor splash")
    // The picture shown (an image URL); empty for none.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // The size of `img`.
    Q_PROPERTY(qreal imgWidth READ imgWidth NOTIFY imgSizeChanged)
    Q_PROPERTY(qreal imgHeight READ imgHeight NOTIFY imgSizeChanged)
    // The slot's scale in both directions.
    Q_PROPERTY(qreal logoScale READ logoScale CONSTANT)

public:
    static constexpr qreal WIDTH = 600;
    static constexpr qreal HEIGHT = 270;
    // Length of the animations, in seconds.
    static constexpr qreal TIME = 0.3;

    explicit SponsorLogo(qreal scale = 1, QObject* parent = nullptr);

    QUrl source() const { return _source; }
    // A new picture shows itself (show()); none shows nothing.
    void setSource(const QUrl& source);
    qreal imgWidth() const { return WIDTH * _size; }
    qreal imgHeight() const { return HEIGHT * _size; }
    qreal logoScale() const { return _scale; }

    // Animates `img` to 600 × 270.
    Q_INVOKABLE void show();
    // Animates `img` to 0 × 0, then sets `source` to none.
    void hide();

signals:
    void sourceChanged();
    void imgSizeChanged();

private:
    void setSize(qreal size);

    QUrl _source;
    qreal _scale;
    qreal _size = 0;  // 0 (nothing) to 1 (600 × 270); before the first show it is 0
    Tween _tween;
};

}  // namespace zanfolino
