#pragma once

#include <QObject>

namespace zanfolino {

// The media feature's request, the list of the pictures, and the handler of its answer.
class MediaRequests : public QObject {
    Q_OBJECT

public:
    static MediaRequests& instance();
    MediaRequests();

    void fetchImages();
};

}  // namespace zanfolino
