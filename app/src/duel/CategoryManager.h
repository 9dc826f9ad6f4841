#pragma once

#include "duel/Category.h"
#include "platform/QmlInstance.h"
#include "platform/SingleInstance.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>

namespace zanfolino {

// The categories known in this run, one per category id: made from the first entry of the
// service that names an id, and never replaced.
class CategoryManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // QML shares the app's one instance.
    static CategoryManager* create(QQmlEngine*, QJSEngine*) { return qmlInstance(instance()); }
    static CategoryManager& instance();

    // The category of the entry's `categorie_id`, made from the entry when it is new: name
    // from `name`, photo from the category cache by `photo_id` (or `categorie_photo_id` when
    // that is absent or 0), sponsor from the sponsor registry by `sponsorphoto_id` and
    // `sponsorname`. A known id gives the stored category unchanged.
    Category* add(const QJsonObject& entry);
    // Registers a category from the fields of a round answer when its id is not known yet.
    void checkCategory(const QString& id, const QString& name, quint32 photoId,
                       const QString& sponsorName, quint32 sponsorPhotoId);
    // The category stored under the id; none when there is none.
    zanfolino::Category* get(quint32 id) const;
    Category* find(const QString& id) const { return _categories.value(id); }

    // Answer of the random categories: each entry through add, the game sound, and the
    // category selection with these categories as its data.
    void applyRandomCategories(const QJsonArray& entries);

private:
    // Made once, by instance(): QML's singleton is that instance, never one of its own.
    friend class SingleInstance<CategoryManager>;
    CategoryManager() = default;
    QHash<QString, Category*> _categories;
};

}  // namespace zanfolino
