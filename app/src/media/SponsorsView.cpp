#include "media/SponsorsView.h"

#include "core/Configuration.h"
#include "media/CorporateProvider.h"
#include "media/SponsorProvider.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "tracking/PiwikConstants.h"
#include "tracking/PiwikTracker.h"

#include <algorithm>

namespace zanfolino {

namespace {
constexpr qint64 kAnimationMs = static_cast<qint64>(SponsorLogo::TIME * 1000);

Scheduler& scheduler() {
    return Platform::get<Scheduler>();
}
}  // namespace

SponsorsView::~SponsorsView() {
    cancelTimers();
}

void SponsorsView::initialize() {
    setChrome(Chrome{}.withoutBack());
    PiwikTracker::instance().trackPageView(PiwikConstants::SPLASH);
}

void SponsorsView::shown() {
    cancelTimers();
    auto& configuration = Configuration::instance();
    QStringList logos = SponsorProvider::instance().urls();
    Platform::get<Random>().shuffle(logos);
    const int n = std::max(0, configuration.sponsorsPerSite());
    _pages = makePages(logos, CorporateProvider::instance().urls(), n);

    const qreal scale = scaleFor(configuration.width(), configuration.height());
    QList<SponsorLogo*> fresh;
    for (int i = 0; i < n; ++i) {
        fresh.append(new SponsorLogo(scale));
    }
    _logos.replace(std::move(fresh));

    configuration.removeSplash();
    showPage();
}

void SponsorsView::deactivated() {
    cancelTimers();
}

QList<QObject*> SponsorsView::sponsorsGroup() const {
    return {_logos.rows().begin(), _logos.rows().end()};
}

QList<SponsorsView::Page> SponsorsView::makePages(const QStringList& logos,
                                                  const QStringList& corporate, int n) {
    const auto total = logos.size();
    if (total == 0 || n <= 0) {
        return {};
    }
    const qsizetype pageCount = (total + n - 1) / n;
    // Logos per page: total / pageCount rounded, halves up.
    const qsizetype perPage = (2 * total + pageCount) / (2 * pageCount);
    QList<Page> pages;
    qsizetype next = 0;
    for (qsizetype p = 0; p < pageCount; ++p) {
        Page page;
        for (qsizetype k = 0; k < perPage && next < total; ++k) {
            page.append(logos[next++]);
        }
        for (qsizetype c = 0; page.size() < n; ++c) {
            page.append(c < corporate.size() ? corporate[c] : QString());
        }
        pages.append(page);
    }
    return pages;
}

QList<int> SponsorsView::randomSlotOrder(int n, Random& random) {
    QList<int> order;
    for (int i = 0; i < n; ++i) {
        const double r = random.next();
        if (r > 0.7) {
            order.append(i);
        } else if (r < 0.3) {
            order.prepend(i);
        } else {
            order.insert((order.size() + 1) / 2, i);  // the middle, halves rounded up
        }
    }
    return order;
}

qreal SponsorsView::scaleFor(qreal width, qreal height) {
    // Three rows of 270 high under a 50 margin, two columns of 600 wide beside a 30 margin.
    const qreal byHeight = (height - 50) / 3 / SponsorLogo::HEIGHT;
    const qreal byWidth = (width - 30) / 2 / SponsorLogo::WIDTH;
    return std::max<qreal>(0, std::min(byHeight, byWidth));
}

void SponsorsView::showPage() {
    if (_pages.isEmpty()) {
        finish();
        return;
    }
    const Page page = _pages.takeFirst();
    const auto n = static_cast<qint64>(_logos.count());
    for (qint64 i = 0; i < n; ++i) {
        SponsorLogo* logo = _logos.at(i);
        const QUrl source(page.value(i));
        after(i * STEP_TIME / 2, [logo, source] { logo->setSource(source); });
    }
    after(STEP_TIME * n + (kAnimationMs - STEP_TIME) + 500, [this] { hidePage(); });
}

void SponsorsView::hidePage() {
    const auto n = static_cast<qint64>(_logos.count());
    const QList<int> order = randomSlotOrder(static_cast<int>(n), Platform::get<Random>());
    for (qint64 k = 0; k < n; ++k) {
        SponsorLogo* logo = _logos.at(order[k]);
        after(k * STEP_TIME / 2, [logo] { logo->hide(); });
    }
    after(STEP_TIME * n + (kAnimationMs - STEP_TIME), [this] { showPage(); });
}

void SponsorsView::finish() {
    cancelTimers();
    emit finished();
}

void SponsorsView::after(qint64 delayMs, std::function<void()> task) {
    // Fired timers stay in the list; cancelling them later is harmless.
    _timers.append(scheduler().schedule(delayMs, std::move(task)));
}

void SponsorsView::cancelTimers() {
    for (const auto id : std::as_const(_timers)) {
        scheduler().cancel(id);
    }
    _timers.clear();
}

}  // namespace zanfolino
