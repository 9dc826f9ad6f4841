// The list models the screens show.
#include "platform/ListModel.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

using namespace zanfolino;

namespace {

struct Entry {
    QString name;
    int score = 0;
    static QList<QByteArray> roles() { return {"name", "score"}; }
    QVariant role(int index) const { return index == 0 ? QVariant(name) : QVariant(score); }
    bool operator==(const Entry&) const = default;
};

int roleOf(const QAbstractItemModel& model, const QByteArray& name) {
    return model.roleNames().key(name, -1);
}

QObject* delegateAt(QObject& root, int index) {
    QVariant item;
    QMetaObject::invokeMethod(&root, "delegateAt", Q_RETURN_ARG(QVariant, item),
                              Q_ARG(QVariant, index));
    return item.value<QObject*>();
}

}  // namespace

class ListModelTest : public QObject {
    Q_OBJECT
private slots:
    void valueRowsShowTheirRolesAndAreAnnouncedOneByOne() {
        ListModel<Entry> model;
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy count(&model, &ListModelBase::countChanged);
        model.append({"anna", 3});
        model.append({"bert", 5});
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(model.count(), 2);
        QCOMPARE(model.data(model.index(1), roleOf(model, "name")).toString(), "bert");
        QCOMPARE(model.data(model.index(1), roleOf(model, "score")).toInt(), 5);
        QVERIFY(!model.data(model.index(2), roleOf(model, "name")).isValid());
        QCOMPARE(model.takeAt(0), (Entry{"anna", 3}));
        QCOMPARE(removed.count(), 1);
        QCOMPARE(count.count(), 3);
        model.replace({{"cem", 1}});  // the same count: no change of count announced
        QCOMPARE(count.count(), 3);
        QCOMPARE(model.takeAll(), (QList<Entry>{{"cem", 1}}));
        QCOMPARE(model.count(), 0);
        QCOMPARE(count.count(), 4);
    }

    void recordsAreOneRole() {
        ListModel<QVariantMap> model;
        model.replace({{{"username", "anna"}}});
        QCOMPARE(model.roleNames().values(), QList<QByteArray>{"modelData"});
        QCOMPARE(model.data(model.index(0), roleOf(model, "modelData")).toMap().value("username"),
                 QVariant("anna"));
    }

    // Object rows belong to the model; the ones it lets go of last until the event is over.
    void objectRowsAreTheModelsAndGoAfterTheEvent() {
        ListModel<QObject*> model;
        auto* kept = new QObject;
        auto* first = new QObject;
        model.replace({kept, first});
        QCOMPARE(kept->parent(), &model);
        QPointer<QObject> dropped = first;
        auto* added = new QObject;
        model.replace({kept, added});
        QVERIFY(dropped);  // a delegate may still show it in this event
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dropped.isNull());
        QPointer<QObject> stays = kept;
        QPointer<QObject> removed = added;
        model.removeAt(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(removed.isNull());
        QVERIFY(stays);
        QCOMPARE(model.data(model.index(0), roleOf(model, "modelData")).value<QObject*>(), kept);
    }

    // QML sees the rows and their count, and keeps the delegates of the rows that stay.
    void qmlKeepsTheDelegatesOfRowsThatStay() {
        ListModel<QObject*> model;
        for (const char* name : {"a", "b"}) {
            auto* row = new QObject;
            row->setObjectName(name);
            model.append(row);
        }
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\n"
            "Item {\n"
            "  property var rows\n"
            "  property int count: rows ? rows.count : -1\n"
            "  Repeater {\n"
            "    id: repeater\n"
            "    model: rows\n"
            "    Item { required property QtObject modelData; "
            "objectName: modelData.objectName }\n"
            "  }\n"
            "  function delegateAt(i) { return repeater.itemAt(i) }\n"
            "}\n",
            QUrl("qrc:/test.qml"));
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setProperty("rows", QVariant::fromValue<QObject*>(&model));
        QCOMPARE(root->property("count").toInt(), 2);
        QObject* second = delegateAt(*root, 1);
        QVERIFY(second);
        QCOMPARE(second->objectName(), QStringLiteral("b"));
        model.removeAt(0);
        QCOMPARE(root->property("count").toInt(), 1);
        QCOMPARE(delegateAt(*root, 0), second);
    }
};

QTEST_MAIN(ListModelTest)
#include "tst_listmodel.moc"
