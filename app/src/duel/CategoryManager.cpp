#include "duel/CategoryManager.h"

#include "core/ViewHandler.h"
#include "duel/CategorySelectionView.h"
#include "media/CategoryProvider.h"
#include "media/SoundManager.h"
#include "media/SponsorManager.h"
#include "net/AnswerReader.h"
#include "platform/SingleInstance.h"

#include <QJsonArray>

namespace zanfolino {

namespace {
// A photo id of the service: 0 and nothing mean none.
QString photoIdOf(const QJsonValue& value) {
    const QString id = AnswerField(value).text().trimmed();
    return id == QLatin1String("0") ? QString() : id;
}
}  // namespace

CategoryManager& CategoryManager::instance() {
    return SingleInstance<CategoryManager>::get();
}

Category* CategoryManager::add(const QJsonObject& entry) {
    // 12 and "12" name the same category.
    const QString id = AnswerField(entry.value(QLatin1String("categorie_id"))).text();
    if (Category* known = _categories.value(id)) {
        return known;
    }
    auto* category = new Category(this);
    category->setId(id);
    category->setName(AnswerField(entry.value(QLatin1String("name"))).text());
    QString photo = photoIdOf(entry.value(QLatin1String("photo_id")));
    if (photo.isEmpty()) {
        photo = photoIdOf(entry.value(QLatin1String("categorie_photo_id")));
    }
    if (!photo.isEmpty()) {
        category->setImage(CategoryProvider::instance().categoryById(photo));
        category->setImageUrl(QUrl(CategoryProvider::instance().urlFor(photo)));
    }
    const QString sponsor = photoIdOf(entry.value(QLatin1String("sponsorphoto_id")));
    if (!sponsor.isEmpty()) {
        category->setSponsor(SponsorManager::instance().add(
            sponsor, AnswerField(entry.value(QLatin1String("sponsorname"))).text()));
    }
    _categories.insert(id, category);
    return category;
}

void CategoryManager::checkCategory(const QString& id, const QString& name, quint32 photoId,
                                    const QString& sponsorName, quint32 sponsorPhotoId) {
    if (_categories.contains(id)) {
        return;
    }
    add(QJsonObject{{QStringLiteral("categorie_id"), id},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("categorie_photo_id"), QString::number(photoId)},
                    {QStringLiteral("sponsorname"), sponsorName},
                    {QStringLiteral("sponsorphoto_id"), QString::number(sponsorPhotoId)}});
}

Category* CategoryManager::get(quint32 id) const {
    return _categories.value(QString::number(id));
}

void CategoryManager::applyRandomCategories(const QJsonArray& entries) {
    QVariantList categories;
    for (const QJsonValue& entry : entries) {
        if (entry.isObject()) {
            categories.append(QVariant::fromValue<QObject*>(add(entry.toObject())));
        }
    }
    SoundManager::instance().play(SoundManager::GAME);
    ViewHandler::instance().navigator()->push<CategorySelectionView>({.categories = categories});
}

}  // namespace zanfolino
