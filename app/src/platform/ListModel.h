#pragma once

#include <QtQml/qqml.h>
#include <QAbstractListModel>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <type_traits>

namespace zanfolino {

// What QML sees of every list the app shows: the rows, announced one by one (so that the
// delegates of rows that stay are kept), and their count.
class ListModelBase : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ListModel)
    QML_UNCREATABLE("made by its owner")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit ListModelBase(QObject* parent = nullptr);

    int count() const { return rowCount(); }

signals:
    void countChanged();

private:
    void announceCount();
    int _announced = 0;
};

// How a row shows in QML. A value type names its roles itself:
//     static QList<QByteArray> roles();  QVariant role(int index) const;
// A record (QVariantMap) and a QObject are one role, "modelData", as in a plain list.
template <typename Row, typename = void>
struct ListRow {
    static QList<QByteArray> roles() { return Row::roles(); }
    static QVariant value(const Row& row, int index) { return row.role(index); }
};
template <>
struct ListRow<QVariantMap> {
    static QList<QByteArray> roles() { return {QByteArrayLiteral("modelData")}; }
    static QVariant value(const QVariantMap& row, int) { return row; }
};
template <typename T>
struct ListRow<T*, std::enable_if_t<std::is_base_of_v<QObject, T>>> {
    static QList<QByteArray> roles() { return {QByteArrayLiteral("modelData")}; }
    static QVariant value(T* row, int) { return QVariant::fromValue(row); }
};

// A list of rows of one type, the pattern of every list a screen shows.
//
// Object rows (T*) belong to the model: it is their parent, and a row it removes or replaces
// is deleted once the current event is over, so that a delegate or a caller that still holds
// it in this event never sees it vanish (the ownership rule of data objects; see the design).
template <typename Row>
class ListModel : public ListModelBase {
    static constexpr bool kObjects = std::is_pointer_v<Row>;

public:
    using ListModelBase::ListModelBase;
    ~ListModel() override = default;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(_rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const int column = role - Qt::UserRole - 1;
        if (!index.isValid() || index.row() >= _rows.size() || column < 0 ||
            column >= ListRow<Row>::roles().size()) {
            return {};
        }
        return ListRow<Row>::value(_rows.at(index.row()), column);
    }
    QHash<int, QByteArray> roleNames() const override {
        QHash<int, QByteArray> names;
        const QList<QByteArray> roles = ListRow<Row>::roles();
        for (int i = 0; i < roles.size(); ++i) {
            names.insert(Qt::UserRole + 1 + i, roles.at(i));
        }
        return names;
    }

    const QList<Row>& rows() const { return _rows; }
    Row at(qsizetype row) const { return _rows.at(row); }

    void append(Row row) {
        const int at = static_cast<int>(_rows.size());
        beginInsertRows({}, at, at);
        adopt(row);
        _rows.append(std::move(row));
        endInsertRows();
    }
    // The whole list anew, as from a new answer.
    void replace(QList<Row> rows) {
        beginResetModel();
        QList<Row> old = std::exchange(_rows, std::move(rows));
        for (const Row& row : std::as_const(_rows)) {
            adopt(row);
        }
        endResetModel();
        for (const Row& row : old) {
            release(row);
        }
    }
    void removeAt(qsizetype row) {
        beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
        Row removed = _rows.takeAt(row);
        endRemoveRows();
        release(removed);
    }
    // Value rows only: the row, out of the list.
    Row takeAt(qsizetype row) requires(!kObjects) {
        beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
        Row taken = _rows.takeAt(row);
        endRemoveRows();
        return taken;
    }
    QList<Row> takeAll() requires(!kObjects) {
        beginResetModel();
        QList<Row> all = std::exchange(_rows, {});
        endResetModel();
        return all;
    }

private:
    void adopt(const Row& row) {
        if constexpr (kObjects) {
            row->setParent(this);
        }
    }
    void release(const Row& row) {
        if constexpr (kObjects) {
            // Still in the list again (a replace that kept it): it stays.
            if (!_rows.contains(row)) {
                row->deleteLater();
            }
        }
    }

    QList<Row> _rows;
};

}  // namespace zanfolino
