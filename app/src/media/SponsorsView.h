#pragma once

#include "core/View.h"
#include "media/SponsorLogo.h"
#include "platform/ListModel.h"
#include "platform/Scheduler.h"

#include <QtQml/qqml.h>
#include <QList>
#include <QStringList>

namespace zanfolino {

class Random;

// The sponsor splash after start-up: every sponsor logo, page by page, each page topped up
// with corporate logos; then it is finished. Nothing on it reacts to touches.
class SponsorsView : public zanfolino::View {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    // The logo slots (SponsorLogo), in slot order, as a list model; made anew each time the
    // screen is shown.
    Q_PROPERTY(zanfolino::ListModelBase* sponsorsGroup READ sponsorSlots CONSTANT)

public:
    static constexpr qint64 STEP_TIME = 250;

    // One page: an image URL per slot, empty for a slot without a picture.
    using Page = QStringList;

    ~SponsorsView() override;

    void initialize() override;
    void shown() override;
    void deactivated() override;

    ListModelBase* sponsorSlots() { return &_logos; }
    QList<QObject*> sponsorsGroup() const;
    QList<Page> pages() const { return _pages; }

    // The pages for `logos` (already shuffled) and n slots per page, topped up from
    // `corporate`.
    static QList<Page> makePages(const QStringList& logos, const QStringList& corporate, int n);
    // A random order of the slot numbers 0 … n − 1.
    static QList<int> randomSlotOrder(int n, Random& random);
    // The scale of a slot on a screen of that size.
    static qreal scaleFor(qreal width, qreal height);

signals:
    // The last page has gone: the start screen follows (the shell takes the app there).
    void finished();

private:
    void showPage();
    void hidePage();
    void finish();
    void after(qint64 delayMs, std::function<void()> task);
    void cancelTimers();

    QList<Page> _pages;
    ListModel<SponsorLogo*> _logos;
    QList<Scheduler::TimerId> _timers;
};

}  // namespace zanfolino
