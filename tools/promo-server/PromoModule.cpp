// The server as a module the game loads only when a script serves a feed: the web server library
// starts its TLS library as it loads, which costs every run a few megabytes it never uses.
#include "promo-server/PromoModule.h"

#include <string>

#include "promo-server/PromoServer.h"

namespace {

void* Make(const std::filesystem::path& root) { return new promo::PromoServer(root); }
void Destroy(void* s) { delete static_cast<promo::PromoServer*>(s); }
bool Start(void* s, int port, std::string* problem) {
    return static_cast<promo::PromoServer*>(s)->Start(port, problem);
}
std::string BaseUrl(const void* s) { return static_cast<const promo::PromoServer*>(s)->BaseUrl(); }
void AddRule(void* s, const promo::ServeRule& rule) {
    static_cast<promo::PromoServer*>(s)->AddRule(rule);
}
void ClearRules(void* s) { static_cast<promo::PromoServer*>(s)->ClearRules(); }
int Hits(const void* s, const std::string& path) {
    return static_cast<const promo::PromoServer*>(s)->Hits(path);
}

const promo::ModuleApi kApi = {
    promo::ModuleApi::kVersion, Make, Destroy, Start, BaseUrl, AddRule, ClearRules, Hits};

}  // namespace

extern "C" const promo::ModuleApi* rb_promo_module() { return &kApi; }
