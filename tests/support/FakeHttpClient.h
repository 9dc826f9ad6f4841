#pragma once

#include "platform/HttpClient.h"

#include <QList>
#include <QStringList>
#include <QUrlQuery>
#include <optional>

namespace zanfolino::test {

// Records every request; a test answers them one by one (answer, fail) or leaves them silent.
// Scripted answers (script()) are played by deliverScripted(), matched on the URL path's end.
class FakeHttpClient final : public HttpClient {
public:
    struct Sent {
        RequestId id = 0;
        HttpRequest request;
        Completion done;
        bool open = true;  // not yet answered or aborted
        bool aborted = false;
        QString path() const { return request.url.path(); }
        // Form fields of the query (GET) or body (POST), percent-decoded.
        QUrlQuery fields() const {
            return QUrlQuery(request.method == "POST" ? QString::fromUtf8(request.body)
                                                      : request.url.query(QUrl::FullyEncoded));
        }
        QString field(const QString& name) const {
            return fields().queryItemValue(name, QUrl::FullyDecoded);
        }
    };

    RequestId send(const HttpRequest& request, Completion done) override {
        const RequestId id = _next++;
        _sent.append(Sent{id, request, std::move(done)});
        return id;
    }

    void abort(RequestId id) override {
        if (auto* sent = find(id)) {
            sent->open = false;
            sent->aborted = true;
        }
    }

    const QList<Sent>& sent() const { return _sent; }
    qsizetype openCount() const {
        return std::count_if(_sent.begin(), _sent.end(), [](const Sent& s) { return s.open; });
    }
    // The oldest request still waiting for an answer, or null.
    const Sent* firstOpen() const {
        for (const auto& sent : _sent) {
            if (sent.open) {
                return &sent;
            }
        }
        return nullptr;
    }
    const Sent& last() const { return _sent.last(); }

    // The web service paths (after "apiv2/") of the requests sent, analytics left out.
    QStringList servicePaths() const {
        QStringList list;
        for (const auto& sent : _sent) {
            if (sent.path().startsWith(QLatin1String("/apiv2/"))) {
                list.append(sent.path().mid(7));
            }
        }
        return list;
    }
    // How many page views naming that page went to the analytics server.
    int pageViews(const QString& page) const {
        int count = 0;
        for (const auto& sent : _sent) {
            if (sent.path().endsWith(QLatin1String("piwik.php")) &&
                sent.request.url.query(QUrl::FullyDecoded).contains(page)) {
                ++count;
            }
        }
        return count;
    }

    // Completes the oldest open request; false when none is open.
    bool answer(const QByteArray& body, int status = 200) {
        return complete(HttpResult{status >= 200 && status < 300, status, body, {}});
    }
    bool fail(const QByteArray& body = {}, int status = 0, const QString& error = "error") {
        return complete(HttpResult{false, status, body, error});
    }
    bool complete(const HttpResult& result) {
        for (auto& sent : _sent) {
            if (sent.open) {
                sent.open = false;
                auto done = sent.done;  // the completion may send new requests
                done(result);
                return true;
            }
        }
        return false;
    }

    // Completes the oldest open request whose path ends in `pathSuffix`; false when none is.
    bool completeFirst(const QString& pathSuffix, const HttpResult& result) {
        for (auto& sent : _sent) {
            if (sent.open && sent.path().endsWith(pathSuffix)) {
                sent.open = false;
                auto done = sent.done;
                done(result);
                return true;
            }
        }
        return false;
    }
    // How many requests went to a path ending in `pathSuffix`, and how many of them wait.
    qsizetype sentTo(const QString& pathSuffix) const {
        return std::count_if(_sent.begin(), _sent.end(),
                             [&](const Sent& s) { return s.path().endsWith(pathSuffix); });
    }
    bool waitsFor(const QString& pathSuffix) const {
        return std::any_of(_sent.begin(), _sent.end(),
                           [&](const Sent& s) { return s.open && s.path().endsWith(pathSuffix); });
    }

    // Answers every open request whose path ends in `pathSuffix` with `result`, when played.
    void script(const QString& pathSuffix, const HttpResult& result) {
        _scripts.append({pathSuffix, result});
    }
    // Plays scripted answers until no open request matches one; returns how many were played.
    int deliverScripted() {
        int played = 0;
        for (bool progress = true; progress;) {
            progress = false;
            for (qsizetype i = 0; i < _sent.size(); ++i) {
                if (!_sent[i].open) {
                    continue;
                }
                if (const auto result = scripted(_sent[i].path())) {
                    _sent[i].open = false;
                    auto done = _sent[i].done;
                    done(*result);
                    ++played;
                    progress = true;
                    break;
                }
            }
        }
        return played;
    }
    void clear() { _sent.clear(); }

private:
    Sent* find(RequestId id) {
        for (auto& sent : _sent) {
            if (sent.id == id && sent.open) {
                return &sent;
            }
        }
        return nullptr;
    }
    std::optional<HttpResult> scripted(const QString& path) const {
        for (const auto& [suffix, result] : _scripts) {
            if (path.endsWith(suffix)) {
                return result;
            }
        }
        return std::nullopt;
    }

    RequestId _next = 1;
    QList<Sent> _sent;
    QList<QPair<QString, HttpResult>> _scripts;
};

}  // namespace zanfolino::test
