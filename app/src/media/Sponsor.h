#pragma once

#include <QtQml/qqml.h>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

namespace zanfolino {

// The sponsor of categories: photo id, name and logo.
class Sponsor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sponsor registry")
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // The logo for QML (the sponsor cache's image URL of `id`).
    Q_PROPERTY(QUrl imageUrl READ imageUrl NOTIFY idChanged)

public:
    explicit Sponsor(QObject* parent = nullptr);

    QString id() const { return _id; }
    void setId(const QString& id);
    QString name() const { return _name; }
    void setName(const QString& name);
    QImage image() const { return _image; }
    void setImage(const QImage& image);
    QUrl imageUrl() const;

signals:
    void idChanged();
    void nameChanged();
    void imageChanged();

private:
    QString _id;
    QString _name;
    QImage _image;
};

}  // namespace zanfolino
