#include "tracking/PiwikTracker.h"

#include "platform/AppSettings.h"
#include "platform/Clock.h"
#include "platform/DeviceInfo.h"
#include "platform/HttpClient.h"
#include "platform/KeyValueStore.h"
#include "platform/Platform.h"
#include "platform/Random.h"
#include "tracking/NativeDeviceInfo.h"
#include "tracking/NativeDeviceProperties.h"

#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

namespace zanfolino {

namespace {

const QString STORE_NAME = QStringLiteral("zanfolino-tracker");
const QString UUID_KEY = QStringLiteral("uuid");
const QString PAGE_PREFIX = QStringLiteral("app/");

void debugLog(const QString& text) {
#ifdef ZANFOLINO_DEBUG
    qDebug().noquote() << "PiwikTracker:" << text;
#else
    Q_UNUSED(text);
#endif
}

// The shortest decimal text that reads back to the same number, never in exponent form.
QString decimalText(double value) {
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// A text as the inside of a JSON string. Ordinary names and values pass unchanged; quotes,
// backslashes and control characters from a device's build properties would otherwise break the
// whole _cvar and the server would drop the visit's variables.
QString jsonText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c.unicode() < 0x20) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    return out;
}

// {"1":["name", "value"],"2":[...]}, written by hand in the layout the tracking API reads.
QString customVariablesJson(const PiwikTracker::Variables& variables) {
    QString json = QStringLiteral("{");
    for (qsizetype i = 0; i < variables.size(); ++i) {
        if (i > 0) {
            json += u',';
        }
        json += QStringLiteral("\"%1\":[\"%2\", \"%3\"]")
                    .arg(QString::number(i + 1), jsonText(variables[i].first),
                         jsonText(variables[i].second));
    }
    return json + u'}';
}

QString iPhoneModelName(const QString& identifier) {
    static const QHash<QString, QString> names{
        {QStringLiteral("iPhone1,2"), QStringLiteral("3G")},
        {QStringLiteral("iPhone2,1"), QStringLiteral("3GS")},
        {QStringLiteral("iPhone3,1"), QStringLiteral("4")},
        {QStringLiteral("iPhone3,2"), QStringLiteral("4")},
        {QStringLiteral("iPhone3,3"), QStringLiteral("4")},
        {QStringLiteral("iPhone4,1"), QStringLiteral("4s")},
        {QStringLiteral("iPhone5,1"), QStringLiteral("5")},
        {QStringLiteral("iPhone5,2"), QStringLiteral("5")},
        {QStringLiteral("iPhone5,3"), QStringLiteral("5c")},
        {QStringLiteral("iPhone5,4"), QStringLiteral("5c")},
        {QStringLiteral("iPhone6,1"), QStringLiteral("5s")},
        {QStringLiteral("iPhone6,2"), QStringLiteral("5s")},
        {QStringLiteral("iPhone7,2"), QStringLiteral("6")},
        {QStringLiteral("iPhone7,1"), QStringLiteral("6plus")},
        {QStringLiteral("iPad1,1"), QStringLiteral("iPad")},
        {QStringLiteral("iPad2,1"), QStringLiteral("iPad 2")},
        {QStringLiteral("iPad2,2"), QStringLiteral("iPad 2")},
        {QStringLiteral("iPad2,3"), QStringLiteral("iPad 2")},
        {QStringLiteral("iPad2,4"), QStringLiteral("iPad 2")},
        {QStringLiteral("iPad3,1"), QStringLiteral("iPad 3")},
        {QStringLiteral("iPad3,2"), QStringLiteral("iPad 3")},
        {QStringLiteral("iPad3,3"), QStringLiteral("iPad 3")},
        {QStringLiteral("iPad3,4"), QStringLiteral("iPad 4 Retina")},
        {QStringLiteral("iPad3,5"), QStringLiteral("iPad 4 Retina")},
        {QStringLiteral("iPad3,6"), QStringLiteral("iPad 4 Retina")},
        {QStringLiteral("iPad4,1"), QStringLiteral("iPad Air")},
        {QStringLiteral("iPad4,2"), QStringLiteral("iPad Air")},
        {QStringLiteral("iPad4,3"), QStringLiteral("iPad Air")},
        {QStringLiteral("iPad5,3"), QStringLiteral("iPad Air 2")},
        {QStringLiteral("iPad5,4"), QStringLiteral("iPad Air 2")},
    };
    return names.value(identifier);
}

// iOS reports "iPhone OS <version> <identifier>"; the analytics server gets the version as the
// OS and the maker with identifier and model name. Other texts stay as the platform gave them.
void splitIPhoneDescription(QString& os, QString& manufacturer) {
    if (!os.startsWith(QStringLiteral("iPhone OS"))) {
        return;
    }
    static const QRegularExpression pattern(
        QStringLiteral("iPhone OS ([0-9.]+) ((?:iPhone|iPad)[0-9,]+)"));
    const QRegularExpressionMatch match = pattern.match(os);
    if (!match.hasMatch()) {
        return;
    }
    const QString identifier = match.captured(2);
    os = QStringLiteral("iPhone OS ") + match.captured(1);
    manufacturer = QStringLiteral("Apple %1 (%2)").arg(identifier, iPhoneModelName(identifier));
}

QString valueOrNull(const NativeDevicePropertiesData& property) {
    return property.value().value_or(QStringLiteral("null"));
}

}  // namespace

PiwikTracker::PiwikTracker()
    : _trackingUrl(AppSettings::current().piwikUrl + QStringLiteral("piwik.php")),
      _siteBase(AppSettings::current().appUrlBase) {
    const Platform& platform = Platform::current();
    if (platform.openKeyValueStore) {
        _store = platform.openKeyValueStore(STORE_NAME);
    }
    _visitorId = loadVisitorId();

    const QString startSeconds = QString::number(Platform::get<Clock>().nowMs() / 1000);
    const QSize resolution = Platform::get<DeviceInfo>().screenResolution();
    setRequestVar(QStringLiteral("_id"), _visitorId);
    setRequestVar(QStringLiteral("_idn"), QStringLiteral("0"));
    setRequestVar(QStringLiteral("_idts"), startSeconds);
    setRequestVar(QStringLiteral("_refts"), QStringLiteral("0"));
    setRequestVar(QStringLiteral("_viewts"), startSeconds);
    setRequestVar(QStringLiteral("idsite"), QString::number(AppSettings::current().piwikSiteId));
    setRequestVar(QStringLiteral("rec"), QStringLiteral("1"));
    setRequestVar(QStringLiteral("apiv"), QStringLiteral("1"));
    setRequestVar(QStringLiteral("cookie"), QStringLiteral("1"));
    setRequestVar(QStringLiteral("fla"), QStringLiteral("1"));
    setRequestVar(QStringLiteral("res"),
                  QStringLiteral("%1x%2").arg(resolution.width()).arg(resolution.height()));
}

PiwikTracker::~PiwikTracker() = default;

QString PiwikTracker::loadVisitorId() {
    if (_store) {
        const QString stored = _store->value(UUID_KEY).toString();
        if (!stored.isEmpty()) {
            debugLog(QStringLiteral("uuid: ") + stored);
            return stored;
        }
    }
    const double product = static_cast<double>(Platform::get<Clock>().nowMs()) *
                           Platform::get<Random>().next() * 10000.0;
    const QString created = decimalText(product).left(16);
    if (_store) {
        _store->setValue(UUID_KEY, created);
    }
    debugLog(QStringLiteral("uuid created: ") + created);
    return created;
}

void PiwikTracker::setRequestVar(const QString& name, const QString& value) {
    for (auto& [key, current] : _requestVars) {
        if (key == name) {
            current = value;
            return;
        }
    }
    _requestVars.append({name, value});
}

void PiwikTracker::init() {
    QString os = Platform::get<DeviceInfo>().osDescription();
    QString manufacturer = Platform::get<DeviceInfo>().manufacturer();
    splitIPhoneDescription(os, manufacturer);
    setCustomVariableVisit(
        {{QStringLiteral("App Version"), Platform::get<DeviceInfo>().appVersion()},
         {QStringLiteral("OS"), os},
         {QStringLiteral("Manufacturer"), manufacturer}});

    // Parsing is synchronous: on a device with build properties their variables replace the
    // ones above before any request carries them. Without the file nothing changes.
    NativeDeviceInfo deviceInfo;
    QObject::connect(&deviceInfo, &NativeDeviceInfo::propertiesParsed, &deviceInfo,
                     [this, &deviceInfo](const NativeDeviceInfoEvent&) {
                         deviceInfo.disconnect();
                         applyDeviceProperties();
                     });
    deviceInfo.parse();
}

void PiwikTracker::applyDeviceProperties() {
    const NativeDeviceProperties& properties = NativeDeviceProperties::instance();
    setCustomVariableVisit(
        {{QStringLiteral("App Version"), Platform::get<DeviceInfo>().appVersion()},
         {QStringLiteral("OS"),
          valueOrNull(properties.OS_NAME) + u' ' + valueOrNull(properties.OS_VERSION)},
         {QStringLiteral("Manufacturer"), valueOrNull(properties.PRODUCT_MANUFACTURER) + u' ' +
                                              valueOrNull(properties.PRODUCT_MODEL)}});
}

bool PiwikTracker::setCustomVariableVisit(const Variables& variables, QString* error) {
    if (variables.size() > MAX_VISIT_VARIABLES) {
        if (error != nullptr) {
            *error = TOO_MANY_VISIT_VARIABLES;
        }
        return false;
    }
    _visitCVar = customVariablesJson(variables);
    return true;
}

void PiwikTracker::trackPageView(const QString& pageName) {
    setRequestVar(QStringLiteral("url"), _siteBase + PAGE_PREFIX + pageName);
    setRequestVar(QStringLiteral("action_name"), PAGE_PREFIX + pageName);
    // Up to six digits after the "0." of a number in [0, 1).
    setRequestVar(QStringLiteral("rand"), decimalText(Platform::get<Random>().next()).mid(2, 6));
    setRequestVar(QStringLiteral("_idvc"), QString::number(_visitCount));
    const QTime now = QDateTime::fromMSecsSinceEpoch(Platform::get<Clock>().nowMs()).time();
    setRequestVar(QStringLiteral("h"), QString::number(now.hour()));
    setRequestVar(QStringLiteral("m"), QString::number(now.minute()));
    setRequestVar(QStringLiteral("s"), QString::number(now.second()));
    if (_visitCVar) {
        setRequestVar(QStringLiteral("_cvar"), *_visitCVar);
    }

    // Each key and value percent-encoded as UTF-8: a "+" must not reach the server as a space.
    QString query;
    for (const auto& [name, value] : std::as_const(_requestVars)) {
        if (!query.isEmpty()) {
            query += u'&';
        }
        query += QString::fromLatin1(QUrl::toPercentEncoding(name)) + u'=' +
                 QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(_trackingUrl);
    request.url.setQuery(query, QUrl::StrictMode);
    request.headers.append(
        qMakePair(QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")));

    // Fire and forget: the completion holds nothing of the tracker, which may be gone by then.
    Platform::get<HttpClient>().send(request, [](const HttpResult& result) {
        if (result.ok) {
            debugLog(QStringLiteral("Request sent"));
        } else {
            debugLog(QStringLiteral("IO error: ") + result.error);
        }
    });
    ++_visitCount;
}

}  // namespace zanfolino
