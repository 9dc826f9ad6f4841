#pragma once

#include "platform/LocalNotifications.h"

#include <QList>

namespace zanfolino::test {

// Records the local notifications the app posts; a test selects one as the user would.
class FakeLocalNotifications final : public LocalNotifications {
    Q_OBJECT
public:
    bool supported() const override { return isSupported; }
    void setUp() override { ++setUps; }
    void post(const LocalNotification& notification) override { posted.append(notification); }

    void select(int id) { emit selected(id); }

    bool isSupported = true;
    int setUps = 0;
    QList<LocalNotification> posted;
};

}  // namespace zanfolino::test
