// Scenario words for the promotion feed: a local feed server the run talks to (with answers
// that go wrong on purpose), what it was asked, the manager's flags and the links opened.
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Instances.h"
#include "engine/store/Settings.h"
#include "engine/web/WebRequest.h"
#include "game/promo/CPManager.h"
#include "promo-server/PromoModule.h"
#include "promo-server/PromoServer.h"
#include "scenario/Runner.h"

namespace scenario {

namespace {

// The server lives in a module loaded on the first "promo serve": the web server library starts
// its TLS library as it loads, a few megabytes that a run without a feed server never needs.
const promo::ModuleApi& Module() {
    // The search runs once and its result is kept for the rest of the run. If it throws, the
    // static stays uninitialised, so the next call searches again.
    static const promo::ModuleApi* api = [] {
        std::error_code ec;
        // The module is looked for from the executable's own place, so the working folder the game
        // was started in does not matter.
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::string tried;
        // The executable's folder is tried first, then the build's module folder below it. If that
        // second folder is an absolute path, joining replaces the first part and it is used as it
        // stands.
        for (const std::filesystem::path& dir :
             {exe.parent_path(), exe.parent_path() / RB_PROMO_MODULE_DIR}) {
            const std::string file = (dir / promo::kModuleFile).lexically_normal().string();
            // RTLD_NOW binds every function at load, so an unresolved one fails here with a
            // message and not at some later call. RTLD_LOCAL keeps the module's symbols from being
            // used to resolve other libraries. The handle of the accepted module is never closed,
            // because its functions are called until the program ends.
            if (void* lib = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
                auto entry =
                    reinterpret_cast<promo::ModuleEntry>(::dlsym(lib, promo::kModuleEntry));
                const promo::ModuleApi* found = entry ? entry() : nullptr;
                // The version is compared before any call through the table, since a table of
                // another version may be laid out differently. A mismatch is noted and the next
                // folder is tried.
                if (found && found->version == promo::ModuleApi::kVersion) return found;
                tried += " " + file + " (not the module this game was built with);";
                continue;
            }
            // dlerror describes the latest failure and clears it, so it is read straight after the
            // failed dlopen. Each attempt adds its reason, and the final error lists them all.
            tried += std::string(" ") + ::dlerror() + ";";
        }
        throw ScriptError("no promotion server module:" + tried);
        return static_cast<const promo::ModuleApi*>(nullptr);
    }();
    return *api;
}

// The module's server, with the calls the words below make.
class Served {
  public:
    // Module() may load the library here and throws if it cannot, in which case no server has been
    // made and the destructor does not run.
    explicit Served(const std::filesystem::path& root) : api_(Module()), server_(api_.make(root)) {}
    // The server is destroyed by the module that made it, so creation and release stay on the same
    // side. Copying is ruled out below because two owners would destroy it twice.
    ~Served() { api_.destroy(server_); }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;
    bool Start(int port, std::string* problem) { return api_.start(server_, port, problem); }
    std::string BaseUrl() const { return api_.baseUrl(server_); }
    void AddRule(const promo::ServeRule& rule) { api_.addRule(server_, rule); }
    void ClearRules() { api_.clearRules(server_); }
    int Hits(const std::string& path) const { return api_.hits(server_, path); }

  private:
    // Must stay declared before server_: members are initialised in this order, and the
    // constructor makes server_ through api_.
    const promo::ModuleApi& api_;
    void* server_;
};

// The run holds at most one current server here, null until the first "promo serve". Handing out
// the owning pointer by reference lets that command replace it.
std::unique_ptr<Served>& Server() {
    static std::unique_ptr<Served> server;
    return server;
}

// A folder named relative to the script's own folder, else to the working folder.
std::filesystem::path FolderOf(const std::string& name) {
    std::filesystem::path p(name);
    if (p.is_absolute()) return p;
    if (auto script = engine::Settings::Get("script")) {
        std::filesystem::path beside = std::filesystem::path(*script).parent_path() / p;
        if (std::filesystem::is_directory(beside)) return beside;
    }
    return p;
}

// The reference is good only until the next "promo serve" replaces the server, so callers use it
// at once and do not keep it.
Served& RequireServer() {
    if (!Server()) throw ScriptError("no promotion server: start one with \"promo serve DIR\"");
    return *Server();
}

}  // namespace

void RegisterPromoCommands(ScenarioRegistry& reg) {
    // A script runs on a fixed frame step; a request's answer is then seen on the frame after it
    // was sent, however long the server took, so runs repeat.
    engine::WebRequest::SetSettleSeconds(10);
    reg.AddCommand(
        "promo",
        "promo serve DIR | promo answer PATH status N|slow BPS|endless|huge-length|redirect URL | "
        "promo clear",
        [](Runner&, const Args& a) {
            const char* usage = "promo serve DIR | promo answer PATH MODE [VALUE] | promo clear";
            // This wide check makes a[0] usable. Each word below then checks its own exact count.
            ExpectArgCount(a, 1, 4, usage);
            if (a[0].text == "clear") {
                ExpectArgCount(a, 1, 1, "promo clear");
                RequireServer().ClearRules();
                return;
            }
            if (a[0].text == "serve") {
                ExpectArgCount(a, 2, 2, "promo serve DIR");
                std::filesystem::path dir = FolderOf(a[1].text);
                if (!std::filesystem::is_directory(dir))
                    throw ScriptError("no folder " + dir.string());
                // The new server is built before the assignment destroys the one before it. Rules
                // added to the old server go with it, so a script must give its answers again
                // after a second "serve".
                Server() = std::make_unique<Served>(dir);
                std::string problem;
                // Port 0 asks for any free port, so runs side by side do not clash. The address is
                // therefore read only after the start and passed on through the settings.
                if (!Server()->Start(0, &problem)) throw ScriptError(problem);
                engine::Settings::Set(CPManager::kServerSetting, Server()->BaseUrl());
                return;
            }
            if (a[0].text == "answer") {
                ExpectArgCount(a, 3, 4, usage);
                std::vector<std::string> words;
                // The mode and its value start at index 2, after "answer" and the path.
                for (size_t i = 2; i < a.size(); ++i) {
                    std::string w = a[i].text;
                    // A redirect target may name the server itself.
                    if (Server() && w.rfind("@BASE@", 0) == 0)
                        w = Server()->BaseUrl() + w.substr(6);
                    words.push_back(w);
                }
                promo::ServeRule rule;
                std::string problem;
                // The rule is parsed before a server is asked for, so a misspelt mode is reported
                // as such even when none is running.
                if (!promo::PromoServer::ParseRule(words, &rule, &problem))
                    throw ScriptError(problem);
                // A star is how a script writes the empty path.
                rule.path = a[1].text == "*" ? "" : a[1].text;
                RequireServer().AddRule(rule);
                return;
            }
            throw ScriptError(std::string("usage: ") + usage);
        });
    reg.AddCondition("promo", "promo requests PATH N | promo ready icon|rect|interstitial|picture",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 2, 3, "promo requests PATH N | promo ready KIND");
                         if (a[0].text == "requests") {
                             ExpectArgCount(a, 3, 3, "promo requests PATH N");
                             const int want = ArgInt(a, 2, "the number of requests");
                             // Without a server this throws and does not count zero, so "promo
                             // requests PATH 0" cannot pass just because nothing was served.
                             const int have = RequireServer().Hits(a[1].text);
                             return {have == want, std::to_string(have)};
                         }
                         if (a[0].text == "ready") {
                             CPManager* m = engine::FindInstance<CPManager>();  // never makes one
                             const std::string& kind = a[1].text;
                             bool ready = false;
                             // With no manager each test stops at the null pointer and leaves
                             // ready false. The kind is still checked, so an unknown one is an
                             // error whether or not a manager exists.
                             if (kind == "icon")
                                 ready = m && m->BannerIconAdsNodeStatus();
                             else if (kind == "rect")
                                 ready = m && m->BannerRectAdsNodeStatus();
                             else if (kind == "interstitial")
                                 ready = m && m->InterstitialAdsNodeStatus();
                             else if (kind == "picture")
                                 ready = m && m->IsInterstitialAdReady();
                             else
                                 throw ScriptError("promo ready icon|rect|interstitial|picture");
                             return {ready, !m ? "no manager" : ready ? "ready" : "not ready"};
                         }
                         throw ScriptError("promo requests PATH N | promo ready KIND");
                     });
    reg.AddCondition("links", "links \"URL\" N (the link was opened exactly N times)",
                     [](Runner&, const Args& a) -> CheckResult {
                         ExpectArgCount(a, 2, 2, "links \"URL\" N");
                         const int want = ArgInt(a, 1, "the count");
                         int have = 0;
                         // Each exact match adds 1. After opening A, B and A, the count for A is
                         // 2. The whole text must agree, so a link with an extra slash at the end
                         // is a different one, and N of 0 checks that the link was never opened.
                         for (const auto& l : engine::Application::OpenedLinks())
                             have += l == a[0].text;
                         return {have == want, std::to_string(have)};
                     });
}

}  // namespace scenario
