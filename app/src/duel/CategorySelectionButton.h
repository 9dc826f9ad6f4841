#pragma once

#include "duel/Category.h"

#include <QtQml/qqml.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace zanfolino {

// One category offered on the category selection: its photo, name and sponsor logo. A tap
// chooses it (the screen starts its round in it).
class CategorySelectionButton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CategorySelectionButtonModel)
    QML_UNCREATABLE("owned by its screen")
    // None: the button offers nothing (the service offered fewer categories).
    Q_PROPERTY(zanfolino::Category* category READ category WRITE setCategory NOTIFY categoryChanged)
    // "top" for a button in the upper part of the screen: its label lies against its bottom
    // edge; otherwise its info and logo do.
    Q_PROPERTY(QString position READ position WRITE setPosition NOTIFY positionChanged)

public:
    static inline const QString TOP = QStringLiteral("top");

    explicit CategorySelectionButton(QObject* parent = nullptr);

    Category* category() const { return _category; }
    void setCategory(Category* category);
    QString position() const { return _position; }
    void setPosition(const QString& position);

    Q_INVOKABLE void tap();

signals:
    void categoryChanged();
    void chosen(zanfolino::Category* category);
    void positionChanged();

private:
    QPointer<Category> _category;
    QString _position;
};

}  // namespace zanfolino
