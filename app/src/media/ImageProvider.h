#pragma once

#include "platform/HttpClient.h"

#include <QtQml/qqml.h>
#include <QImage>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <memory>

class QThreadPool;

namespace zanfolino {

struct HttpResult;

// One picture cache: a folder on the device that mirrors a list the service announces at
// start-up, and the decoded pictures of that folder by name. The five caches derive from it.
//
// Decoding runs on worker threads, but results are appended on the UI thread in the folder's
// order, so `names` and `images` stay aligned and lookups answer as if decoding were
// sequential.
class ImageProvider : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QStringList names READ names NOTIFY imagesChanged)
    // Image URLs of the decoded pictures, in `images` order.
    Q_PROPERTY(QStringList urls READ urls NOTIFY imagesChanged)

public:
    // QML shows a cached picture as "image://zanfolino/<folder>/<name>".
    static inline const QString IMAGE_PROVIDER_ID = QStringLiteral("zanfolino");

    ~ImageProvider() override;

    // Sets the folder under the data folder and creates it when missing. Once per start.
    void init();
    // Brings the folder in line with `list` (entries with a "path"), downloads what is
    // missing one file at a time, then decodes every picture and completes. Counts as one
    // waiter of the configuration from start to completion.
    void checkImages(const QJsonArray& list);
    // Rebuilds `names` and `images` from the folder's "png" and "jpg" files.
    virtual void loadFiles();

    QString folderName() const { return _folderName; }
    QString folder() const { return _folder; }
    QStringList names() const { return _names; }
    QList<QImage> images() const { return _images; }
    QStringList urls() const;
    // The decoded picture named `name`; a null image when there is none (yet).
    QImage imageByName(const QString& name) const;
    // The picture at a position of `images`; a null image outside them.
    QImage imageAt(qsizetype position) const;
    Q_INVOKABLE QString urlFor(const QString& name) const;
    // True between checkImages and its completion.
    bool checking() const { return _waiting; }

    // The worker threads that decode pictures (tests wait on it).
    static QThreadPool& decoderPool();
    // A name the service may use for a file in a cache folder: one plain path segment.
    static bool isSafeFileName(const QString& name);

signals:
    // `names` or `images` changed: a picture was decoded, or the lists were rebuilt.
    void imagesChanged();
    void completed();

protected:
    explicit ImageProvider(QString folderName);
    // Last step of loading; the base clears this cache's waiter.
    virtual void complete();
    // `names` was rebuilt or lost an entry.
    virtual void namesLoaded() {}
    // The list given to the last checkImages.
    const QJsonArray& checkedList() const { return _list; }

private:
    struct Download {
        QString path;
        QString fileName;
    };
    struct DecodeBatch;

    void downloadNext();
    void onDownloaded(const HttpResult& result);
    void onDecoded(const DecodeBatch* batch, qsizetype index, const QImage& image);
    void stopDecoding();

    QString _folderName;
    QString _folder;
    QJsonArray _list;
    QStringList _names;
    QList<QImage> _images;
    QList<Download> _downloads;
    HttpClient::RequestId _request = 0;
    bool _downloading = false;
    bool _waiting = false;

    // The decode in progress: files in folder order, results waiting for their turn.
    std::shared_ptr<DecodeBatch> _batch;
    QStringList _loadFiles;
    qsizetype _nextResult = 0;
    QMap<qsizetype, QImage> _early;
};

}  // namespace zanfolino
