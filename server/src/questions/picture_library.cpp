#include "questions/picture_library.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace zanfolino::server {

namespace {

constexpr const char* kUrlPrefix = "pictures/";
const char* const kKinds[] = {"avatars", "sponsors", "categories", "corporate", "banners"};

std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Orders "2.png" before "10.png": ids are numbers, and the lists read better in their order.
bool numericFirst(const std::string& a, const std::string& b) {
    const auto stem = [](const std::string& path) {
        const auto name = path.substr(path.rfind('/') + 1);
        return name.substr(0, name.find('.'));
    };
    const std::string sa = stem(a);
    const std::string sb = stem(b);
    const bool na = !sa.empty() && sa.find_first_not_of("0123456789") == std::string::npos;
    const bool nb = !sb.empty() && sb.find_first_not_of("0123456789") == std::string::npos;
    if (na && nb && sa.size() != sb.size()) {
        return sa.size() < sb.size();
    }
    return a < b;
}

}  // namespace

PictureLibrary::PictureLibrary(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) {
        throw std::runtime_error("picture folder not found: " + folder.string());
    }
    for (const char* kind : kKinds) {
        auto& paths = paths_[kind];
        auto& ids = ids_[kind];
        const auto dir = folder / kind;
        if (!std::filesystem::is_directory(dir)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            const auto ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".png" && ext != ".jpg")) {
                continue;
            }
            const std::string name = entry.path().filename().string();
            const std::string path = std::string(kUrlPrefix) + kind + "/" + name;
            files_[path] = {ext == ".png" ? "image/png" : "image/jpeg", readWhole(entry.path())};
            paths.push_back(path);
            ids.insert(name.substr(0, name.find('.')));
        }
        std::sort(paths.begin(), paths.end(), numericFirst);
    }

    const auto bannerFile = folder / "banners.json";
    if (std::filesystem::exists(bannerFile)) {
        const auto entries = nlohmann::json::parse(readWhole(bannerFile));
        for (const auto& e : entries) {
            Banner b{e.at("banner_id").get<std::string>(), e.at("position").get<std::string>(), {}};
            for (const auto& path : paths_["banners"]) {
                const auto name = path.substr(path.rfind('/') + 1);
                if (name.substr(0, name.find('.')) == b.bannerId) {
                    b.path = path;
                }
            }
            if (b.path.empty()) {
                throw std::runtime_error("banners.json names a missing banner " + b.bannerId);
            }
            banners_.push_back(std::move(b));
        }
    }

    const auto entries = [&](const char* kind) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& path : paths_[kind]) {
            list.push_back({{"path", path}});
        }
        return list;
    };
    nlohmann::json banners = nlohmann::json::array();
    for (const auto& b : banners_) {
        banners.push_back({{"path", b.path}, {"position", b.position}, {"banner_id", b.bannerId}});
    }
    const nlohmann::json list = {{"avatars", entries("avatars")},
                                 {"sponsor-logos", entries("sponsors")},
                                 {"categories", entries("categories")},
                                 {"corporate-logos", entries("corporate")},
                                 {"sponsor-banners", banners}};
    listJson_ = list.dump();
}

const PictureLibrary::File* PictureLibrary::find(const std::string& path) const {
    const auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
}

const std::set<std::string>& PictureLibrary::ids(const std::string& kind) const {
    static const std::set<std::string> kNone;
    const auto it = ids_.find(kind);
    return it == ids_.end() ? kNone : it->second;
}

}  // namespace zanfolino::server
