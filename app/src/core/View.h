#pragma once

#include <QtQml/qqml.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace zanfolino {

// A screen's state and behaviour. The navigator creates a screen when it comes to the top and
// drops it when it is covered or removed; the QML page qml/views/<viewName>.qml shows it.
class View : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the navigator")
    Q_PROPERTY(QString viewName READ viewName CONSTANT)
    Q_PROPERTY(QVariant data READ data CONSTANT)

public:
    explicit View(QObject* parent = nullptr);

    QString viewName() const { return _viewName; }
    QVariant data() const { return _data; }

    // Lifecycle, in this order: initialize (created) → the shell's reset of the per-screen
    // flags → shown (each time it comes to the front) → activated; deactivated when it is
    // covered or removed.
    virtual void initialize() {}
    virtual void shown() {}
    virtual void activated() {}
    virtual void deactivated() {}

protected:
    // Connects another object's signal to this screen for as long as the screen is on top: a
    // dropped screen, whose page may still be sliding out, hears nothing more.
    template <typename Sender, typename Signal, typename Slot>
    void listen(const Sender* sender, Signal signal, Slot slot) {
        _listening.append(connect(sender, signal, this, std::move(slot)));
    }

private:
    friend class ViewNavigator;
    void stopListening();

    QString _viewName;
    QVariant _data;
    QList<QMetaObject::Connection> _listening;
    QPointer<QObject> _page;  // the QML page that shows it, while there is one
};

}  // namespace zanfolino
