#pragma once

#include <map>
#include <string>

#include "http_types.h"

namespace zanfolino::server {

// Where a handler runs. Quick handlers answer from memory on the network thread; blocking ones
// (storage, password hashing) go to the worker pool so network threads never wait.
enum class Execution { Inline, Blocking };

struct Route {
    Handler handler;
    Execution execution = Execution::Inline;
};

// Exact-path routing below the base URL. Method checks belong to the handlers, which know
// which methods their endpoint takes.
class Router {
public:
    void add(const std::string& path, Handler handler, Execution execution);
    // The route for a path, or the fallback (a JSON 404) when none matches.
    const Route& find(const std::string& path) const;

private:
    std::map<std::string, Route, std::less<>> routes_;
};

}  // namespace zanfolino::server
