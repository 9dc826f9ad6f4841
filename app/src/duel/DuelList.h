#pragma once

#include "duel/DuelCollection.h"

#include <QtQml/qqml.h>
#include <QObject>
#include <QPointer>
#include <QString>

namespace zanfolino {

// One titled list of duels on the start screen: its title, the collection of duels it shows
// (none while it is not bound to one) and the line it shows when there is no duel in it.
class DuelList : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DuelListModel)
    QML_UNCREATABLE("owned by its screen")
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(zanfolino::DuelCollection* dataprovider READ dataprovider WRITE setDataprovider
                   NOTIFY dataproviderChanged)
    // What the list says in place of its rows while it has none.
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    // The list of finished duels: its rows show the result, not the round.
    Q_PROPERTY(bool finished READ finished CONSTANT)
    // True while the list shows no row (also while it is bound to nothing).
    Q_PROPERTY(bool empty READ empty NOTIFY dataproviderChanged)

public:
    explicit DuelList(QString emptyText = {}, bool finished = false, QObject* parent = nullptr);

    QString label() const { return _label; }
    void setLabel(const QString& label);
    DuelCollection* dataprovider() const { return _dataprovider; }
    void setDataprovider(DuelCollection* duels);
    QString emptyText() const { return _emptyText; }
    bool finished() const { return _finished; }
    bool empty() const { return _dataprovider == nullptr || _dataprovider->count() == 0; }

signals:
    void labelChanged();
    void dataproviderChanged();

private:
    QString _label;
    // The publisher deletes a replaced collection later; the list may still point at it.
    QPointer<DuelCollection> _dataprovider;
    QString _emptyText;
    bool _finished = false;
};

}  // namespace zanfolino
