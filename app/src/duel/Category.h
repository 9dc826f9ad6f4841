#pragma once

#include "media/Sponsor.h"

#include <QtQml/qqml.h>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace zanfolino {

// A question category with its photo and its sponsor.
class Category : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made from the service's answers")
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    // The photo for QML (the category cache's image URL); empty for none.
    Q_PROPERTY(QUrl imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
    Q_PROPERTY(zanfolino::Sponsor* sponsor READ sponsor WRITE setSponsor NOTIFY sponsorChanged)

public:
    explicit Category(QObject* parent = nullptr);

    QString id() const { return _categoryId; }
    void setId(const QString& id);
    QString name() const { return _name; }
    void setName(const QString& name);
    QImage image() const { return _image; }
    void setImage(const QImage& image);
    QUrl imageUrl() const { return _imageUrl; }
    void setImageUrl(const QUrl& url);
    Sponsor* sponsor() const { return _sponsor; }
    void setSponsor(Sponsor* sponsor);

signals:
    void idChanged();
    void nameChanged();
    void imageChanged();
    void imageUrlChanged();
    void sponsorChanged();

private:
    QString _categoryId;
    QString _name;
    QImage _image;
    QUrl _imageUrl;
    QPointer<Sponsor> _sponsor;
};

}  // namespace zanfolino
