#pragma once

// Layout checks for the pages of the main window: the visible items of a name, the texts shown,
// where their letters are, and whether every text is whole, inside the window and clear of the
// others.
#include <functional>

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QtTest>

namespace zanfolino::test {

inline void collectNamed(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
    if (!item->isVisible()) {
        return;
    }
    if (item->objectName() == name) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectNamed(child, name, found);
    }
}

inline void collectTexts(QQuickItem* item, QList<QQuickItem*>& texts) {
    if (!item->isVisible() || item->opacity() == 0) {
        return;
    }
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
        texts.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collectTexts(child, texts);
    }
}

// The stack view that shows the screens, shown or not.
inline QQuickItem* screenHost(QQuickWindow* window) {
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> find = [&](QQuickItem* item) {
        if (item->inherits("QQuickStackView")) {
            found.append(item);
        }
        for (QQuickItem* child : item->childItems()) {
            find(child);
        }
    };
    find(window->contentItem());
    return found.value(0);
}

// Where a text's letters are, in window coordinates.
inline QRectF paintedRect(QQuickItem* text) {
    const qreal width = text->property("paintedWidth").toReal();
    const qreal height = text->property("paintedHeight").toReal();
    qreal x = 0;
    qreal y = 0;
    const int h = text->property("horizontalAlignment").toInt();
    const int v = text->property("verticalAlignment").toInt();
    if (h == Qt::AlignHCenter) {
        x = (text->width() - width) / 2;
    } else if (h == Qt::AlignRight) {
        x = text->width() - width;
    }
    if (v == Qt::AlignVCenter) {
        y = (text->height() - height) / 2;
    } else if (v == Qt::AlignBottom) {
        y = text->height() - height;
    }
    return text->mapRectToScene(QRectF(x, y, width, height));
}

// How much of the window a text must keep to: all of it, or only its sides, for pages that
// scroll below the fold.
enum class Bounds { Window, Sides };

// Every text shown (at least `atLeast` of them) is whole, clear of every other text and within
// `bounds`; `moment` and `size` name the case in a failure.
inline void checkTexts(QQuickWindow* window, const char* moment, const QString& size,
                       qsizetype atLeast, Bounds bounds) {
    QList<QQuickItem*> texts;
    collectTexts(window->contentItem(), texts);
    QVERIFY2(texts.size() >= atLeast, moment);
    const QRectF whole(0, 0, window->width(), window->height());
    QList<QRectF> rects;
    for (QQuickItem* text : texts) {
        const QString what =
            QStringLiteral("%1, %2: \"%3\"")
                .arg(QLatin1String(moment), size, text->property("text").toString());
        QVERIFY2(!text->property("truncated").toBool(), qPrintable(what + " is cut off"));
        const QRectF rect = paintedRect(text);
        if (bounds == Bounds::Window) {
            QVERIFY2(whole.contains(rect), qPrintable(what + " leaves the window"));
        } else {
            QVERIFY2(rect.left() >= 0 && rect.right() <= window->width() + 0.5,
                     qPrintable(what + " leaves the window"));
        }
        // A text drawn into a box of fixed height must fit it.
        QVERIFY2(
            text->property("paintedHeight").toReal() <= text->height() + 1 || text->height() == 0,
            qPrintable(what + " is higher than its box"));
        for (qsizetype i = 0; i < rects.size(); ++i) {
            QVERIFY2(!rects.at(i).intersects(rect),
                     qPrintable(what + " lies over \"" + texts.at(i)->property("text").toString() +
                                '"'));
        }
        rects.append(rect);
    }
}

// Takes the page's items out of the window and lets it release their textures: a picture item
// hands its texture to the window to be released with the next frame, so items that went with
// their window would leave theirs behind.
inline void releasePage(QQuickWindow* window) {
    QList<QQuickItem*> scrollers;
    collectNamed(window->contentItem(), QStringLiteral("scroller"), scrollers);
    delete scrollers.value(scrollers.size() - 1);  // first: it is anchored to the others
    const auto items = window->contentItem()->childItems().first()->childItems();
    for (QQuickItem* item : items) {
        delete item;
    }
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    window->update();
    QTRY_VERIFY(!frame.isEmpty());
    window->releaseResources();
    window->update();
    QTRY_VERIFY(frame.size() > 1);
}

}  // namespace zanfolino::test
