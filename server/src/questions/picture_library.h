#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zanfolino::server {

// The pictures the service publishes: five folders under one picture folder, held in memory
// (they are small) and served by exact path only, so no request can name a file outside them.
//
// Folder layout: avatars/, sponsors/, categories/, corporate/, banners/ with picture files named
// <id>.png or <id>.jpg, and banners.json: [{"banner_id": "1", "position": "mainmenu"}, ...].
class PictureLibrary {
public:
    struct File {
        std::string contentType;
        std::string bytes;
    };

    struct Banner {
        std::string bannerId;
        std::string position;
        std::string path;
    };

    // Throws std::runtime_error when the folder is missing or banners.json is broken.
    explicit PictureLibrary(const std::filesystem::path& folder);

    // The image list answer (pre-built: it never changes while the service runs).
    const std::string& listJson() const { return listJson_; }

    // A picture by its path relative to the base URL ("pictures/avatars/1.png"), or null.
    const File* find(const std::string& path) const;

    // The ids (file-name stems) of one kind: "avatars", "sponsors", "categories", "corporate",
    // "banners".
    const std::set<std::string>& ids(const std::string& kind) const;

    const std::vector<Banner>& banners() const { return banners_; }

    // Every picture by its path.
    const std::map<std::string, File>& files() const { return files_; }

private:
    std::map<std::string, File> files_;
    std::map<std::string, std::vector<std::string>> paths_;  // kind -> paths, sorted
    std::map<std::string, std::set<std::string>> ids_;
    std::vector<Banner> banners_;
    std::string listJson_;
};

}  // namespace zanfolino::server
