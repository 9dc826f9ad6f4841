#include "media/ImageProvider.h"

#include "core/Configuration.h"
#include "core/DialogManager.h"
#include "platform/AppSettings.h"
#include "platform/FileStore.h"
#include "platform/Platform.h"

#include <QDir>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QRunnable>
#include <QSet>
#include <QThreadPool>
#include <QUrl>

namespace zanfolino {

// Shared between the cache and the worker threads of one loadFiles(). The cache lets go of
// it (receiver null) when it is destroyed or starts another load; workers then drop results.
struct ImageProvider::DecodeBatch {
    QMutex mutex;
    ImageProvider* receiver = nullptr;
};

namespace {

FileStore* files() {
    return Platform::current().files;
}

// The extension is the text after the last "."; only these two, in this case, are pictures.
bool isPictureFile(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        return false;
    }
    const QStringView extension = QStringView(fileName).mid(dot + 1);
    return extension == QLatin1String("png") || extension == QLatin1String("jpg");
}

}  // namespace

ImageProvider::ImageProvider(QString folderName) : _folderName(std::move(folderName)) {}

ImageProvider::~ImageProvider() {
    stopDecoding();
    if (_downloading && Platform::current().http != nullptr) {
        Platform::get<HttpClient>().abort(_request);
    }
}

QThreadPool& ImageProvider::decoderPool() {
    static QThreadPool pool;
    return pool;
}

bool ImageProvider::isSafeFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0));
}

void ImageProvider::init() {
    const QString base = Configuration::instance().baseFolder();
    if (base.isEmpty() || files() == nullptr) {
        return;
    }
    _folder = QDir(base).filePath(_folderName);
    files()->makeFolder(_folder);
}

void ImageProvider::checkImages(const QJsonArray& list) {
    if (_folder.isEmpty()) {
        init();
    }
    if (!_waiting) {
        _waiting = true;
        Configuration::instance().registerWaiter();
    }
    if (_downloading) {
        Platform::get<HttpClient>().abort(_request);
        _downloading = false;
    }
    _downloads.clear();
    _list = list;
    if (files() == nullptr || _folder.isEmpty()) {
        complete();
        return;
    }
    const QStringList present = files()->list(_folder);
    const QSet<QString> presentSet(present.begin(), present.end());
    QSet<QString> wanted;
    for (const QJsonValue& entry : list) {
        const QString path = entry.toObject().value(QLatin1String("path")).toString();
        const QString fileName = path.section(QLatin1Char('/'), -1);
        // The file name comes from the service: anything but one plain name could write
        // outside the cache folder, so such an entry is skipped.
        if (!isSafeFileName(fileName)) {
            continue;
        }
        if (!presentSet.contains(fileName)) {
            _downloads.append({path, fileName});
        }
        wanted.insert(fileName);
    }
    for (const QString& fileName : present) {
        if (!wanted.contains(fileName)) {
            files()->remove(QDir(_folder).filePath(fileName));
        }
    }
    downloadNext();
}

void ImageProvider::downloadNext() {
    HttpClient* http = Platform::current().http;
    if (_downloads.isEmpty() || http == nullptr) {
        _downloads.clear();
        loadFiles();
        return;
    }
    // Straight to the service: no parameters, signature, token or time-out, and outside the
    // request queue.
    HttpRequest request;
    request.url = QUrl(AppSettings::current().baseUrl + _downloads.first().path);
    _downloading = true;
    _request = http->send(request, [this](const HttpResult& result) { onDownloaded(result); });
}

void ImageProvider::onDownloaded(const HttpResult& result) {
    _downloading = false;
    const Download done = _downloads.takeFirst();
    // A failed download is skipped; the file stays missing and the next start fetches it.
    if (result.ok) {
        files()->write(QDir(_folder).filePath(done.fileName), result.body);
    }
    downloadNext();
}

void ImageProvider::loadFiles() {
    if (files() == nullptr || _folder.isEmpty() || !files()->exists(_folder)) {
        // Nothing to load; a check in progress still has to finish.
        if (_waiting) {
            complete();
        }
        return;
    }
    stopDecoding();
    _names.clear();
    _images.clear();
    _loadFiles.clear();
    _early.clear();
    _nextResult = 0;
    for (const QString& fileName : files()->list(_folder)) {
        if (isPictureFile(fileName)) {
            _loadFiles.append(fileName);
            _names.append(fileName.section(QLatin1Char('.'), 0, 0));
        }
    }
    namesLoaded();
    emit imagesChanged();
    if (_loadFiles.isEmpty()) {
        complete();
        return;
    }
    _batch = std::make_shared<DecodeBatch>();
    _batch->receiver = this;
    for (qsizetype i = 0; i < _loadFiles.size(); ++i) {
        DialogManager::instance().loading(true);
        // Read here (the file store belongs to the UI thread), decode on a worker.
        const QByteArray bytes =
            files()->read(QDir(_folder).filePath(_loadFiles[i])).value_or(QByteArray());
        decoderPool().start([batch = _batch, i, bytes] {
            const QImage image = QImage::fromData(bytes);
            QMutexLocker lock(&batch->mutex);
            if (ImageProvider* receiver = batch->receiver) {
                QMetaObject::invokeMethod(
                    receiver,
                    [receiver, batch, i, image] { receiver->onDecoded(batch.get(), i, image); },
                    Qt::QueuedConnection);
            }
        });
    }
}

void ImageProvider::onDecoded(const DecodeBatch* batch, qsizetype index, const QImage& image) {
    if (batch != _batch.get()) {
        return;  // a result of a load that was replaced
    }
    _early.insert(index, image);
    bool changed = false;
    while (_early.contains(_nextResult)) {
        const QImage next = _early.take(_nextResult);
        const QString fileName = _loadFiles[_nextResult];
        ++_nextResult;
        if (next.isNull()) {
            // Not a picture after all: gone from disk and from the names, so the cache still
            // completes and the next start fetches the file again.
            files()->remove(QDir(_folder).filePath(fileName));
            _names.removeAt(_images.size());
            namesLoaded();
        } else {
            _images.append(next);
        }
        changed = true;
    }
    if (changed) {
        emit imagesChanged();
    }
    if (_nextResult == _loadFiles.size()) {
        stopDecoding();
        complete();
    }
}

void ImageProvider::stopDecoding() {
    if (_batch) {
        QMutexLocker lock(&_batch->mutex);
        _batch->receiver = nullptr;
    }
    _batch.reset();
}

void ImageProvider::complete() {
    if (_waiting) {
        _waiting = false;
        Configuration::instance().clearWaiter();
    }
    emit completed();
}

QStringList ImageProvider::urls() const {
    QStringList list;
    list.reserve(_images.size());
    for (qsizetype i = 0; i < _images.size(); ++i) {
        // Two files may share a name ("1.png" and "1.jpg"): the position tells them apart.
        list.append(urlFor(_names[i]) + QStringLiteral("?at=%1").arg(i));
    }
    return list;
}

QImage ImageProvider::imageAt(qsizetype position) const {
    return position >= 0 && position < _images.size() ? _images[position] : QImage();
}

QImage ImageProvider::imageByName(const QString& name) const {
    const qsizetype index = _names.indexOf(name);
    return index >= 0 && index < _images.size() ? _images[index] : QImage();
}

QString ImageProvider::urlFor(const QString& name) const {
    return QStringLiteral("image://%1/%2/%3")
        .arg(IMAGE_PROVIDER_ID, _folderName, QString::fromLatin1(QUrl::toPercentEncoding(name)));
}

}  // namespace zanfolino
