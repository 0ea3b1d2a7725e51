#include "engine/services/Services.h"

#include <fstream>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/StaticRegistry.h"
#include "engine/services/AdsStandIn.h"
#include "engine/services/AnalyticsFileService.h"
#include "engine/services/CloudStandIn.h"
#include "engine/services/NotificationsStandIn.h"
#include "engine/services/ServiceRandom.h"
#include "engine/services/StoreReviewStandIn.h"
#include "engine/services/SystemClock.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A null pointer here means "not built yet", and an empty deviceId means "not worked out yet"; the
// accessors and DeviceId test for exactly that.
struct Registry {
    ServiceSettings settings;
    fs::path dataDir;
    std::unique_ptr<IAdsService> ads;
    std::unique_ptr<IAnalyticsService> analytics[3];
    std::unique_ptr<ICloudServices> cloud;
    std::unique_ptr<IStoreReview> review;
    std::unique_ptr<INotifications> notifications;
    std::unique_ptr<IClock> clock;
    std::string deviceId;
    bool interactive = false;
};

// A function-local static is built on the first call, so the registry is usable even from another
// file's static initializer.
Registry& R() {
    static Registry r;
    return r;
}

// Outside the registry: Reset keeps it.
std::function<std::unique_ptr<IClock>()>& DefaultClock() {
    static std::function<std::unique_ptr<IClock>()> make;
    return make;
}

StaticReset gReset([] { Services::Reset(); });

int Index(AnalyticsServiceId id) {
    return static_cast<int>(id);
}

// Reads the folder from the registry, so dataDir must be stored before this is called. An empty
// folder gives an empty path, because joining it with the file name would yield a relative path in
// the working directory.
std::unique_ptr<IAnalyticsService> MakeAnalytics(AnalyticsServiceId id) {
    const fs::path& dir = R().dataDir;
    return std::make_unique<AnalyticsFileService>(id, dir.empty() ? fs::path()
                                                                  : dir / AnalyticsFileService::FileName(id));
}

// Strict on purpose of matching what Hex writes: upper-case digits or a trailing carriage return
// (33 characters) are refused, and DeviceId then makes a new identifier.
bool IsDeviceId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Most significant digit first, `a` in characters 0 to 15 and `b` in 16 to 31. With a = 0x1f, i =
// 0 puts 'f' at 15 and i = 1 puts '1' at 14.
std::string Hex(uint64_t a, uint64_t b) {
    static const char* digits = "0123456789abcdef";
    std::string s(32, '0');
    for (int i = 0; i < 16; ++i) {
        s[static_cast<size_t>(15 - i)] = digits[(a >> (4 * i)) & 15];
        s[static_cast<size_t>(31 - i)] = digits[(b >> (4 * i)) & 15];
    }
    return s;
}

} // namespace

IAdsService& Services::Ads() {
    if (!R().ads) R().ads = std::make_unique<AdsStandIn>(R().settings);
    return *R().ads;
}

IAnalyticsService& Services::Analytics(AnalyticsServiceId id) {
    auto& slot = R().analytics[Index(id)];
    if (!slot) slot = MakeAnalytics(id);
    return *slot;
}

ICloudServices& Services::Cloud() {
    if (!R().cloud) R().cloud = std::make_unique<CloudStandIn>(R().settings, R().dataDir);
    return *R().cloud;
}

IStoreReview& Services::StoreReview() {
    if (!R().review) R().review = std::make_unique<StoreReviewStandIn>(R().settings);
    return *R().review;
}

INotifications& Services::Notifications() {
    if (!R().notifications)
        R().notifications = std::make_unique<NotificationsStandIn>(R().settings, R().dataDir);
    return *R().notifications;
}

IClock& Services::Clock() {
    if (!R().clock) {
        // The factory is asked again after each Reset. It must return a clock, since the result is
        // dereferenced below.
        if (DefaultClock())
            R().clock = DefaultClock()();
        else
            R().clock = std::make_unique<SystemClock>();
    }
    return *R().clock;
}

bool Services::Start(const fs::path& dataDir, const std::vector<std::string>& overrides, std::string& error) {
    // Filled as a local first, so a failed load or override leaves the registry as it was.
    ServiceSettings settings;
    if (!ServiceSettings::LoadOrCreate(dataDir / ServiceSettings::FILE_NAME, settings, error)) return false;
    if (!settings.ApplyOverrides(overrides, error)) return false;
    UseStandIns(settings, dataDir);
    return true;
}

void Services::UseStandIns(const ServiceSettings& settings, const fs::path& dataDir) {
    Registry& r = R();
    r.settings = settings;
    r.dataDir = dataDir;
    // The cached identifier belongs to the previous folder or seed; DeviceId works it out again.
    r.deviceId.clear();
    r.ads = std::make_unique<AdsStandIn>(settings);
    for (AnalyticsServiceId id : {AnalyticsServiceId::A, AnalyticsServiceId::B, AnalyticsServiceId::C})
        r.analytics[Index(id)] = MakeAnalytics(id);
    r.cloud = std::make_unique<CloudStandIn>(settings, dataDir);
    r.review = std::make_unique<StoreReviewStandIn>(settings);
    r.notifications.reset(); // the old one must not outlive the new one's read of the shared file
    r.notifications = std::make_unique<NotificationsStandIn>(settings, dataDir);
}

const ServiceSettings& Services::Settings() {
    return R().settings;
}
const fs::path& Services::DataDir() {
    return R().dataDir;
}

// As with the other service setters, passing null empties the slot, and the next accessor call
// builds the default again.
void Services::SetAds(std::unique_ptr<IAdsService> s) {
    R().ads = std::move(s);
}
void Services::SetAnalytics(AnalyticsServiceId id, std::unique_ptr<IAnalyticsService> s) {
    R().analytics[Index(id)] = std::move(s);
}
void Services::SetCloud(std::unique_ptr<ICloudServices> s) {
    R().cloud = std::move(s);
}
void Services::SetStoreReview(std::unique_ptr<IStoreReview> s) {
    R().review = std::move(s);
}
void Services::SetNotifications(std::unique_ptr<INotifications> s) {
    R().notifications = std::move(s);
}
void Services::SetClock(std::unique_ptr<IClock> c) {
    R().clock = std::move(c);
}
void Services::SetDefaultClock(std::function<std::unique_ptr<IClock>()> make) {
    DefaultClock() = std::move(make);
}

void Services::SetInteractive(bool interactive) {
    R().interactive = interactive;
}
bool Services::Interactive() {
    return R().interactive;
}

std::string Services::DeviceId() {
    Registry& r = R();
    if (!r.deviceId.empty()) return r.deviceId;
    if (r.dataDir.empty()) {
        ServiceRandom random(r.settings.seed, 99);
        // Drawn into a variable first: C++ leaves the evaluation order of arguments open, so two
        // Next() calls inside Hex(...) could swap the halves between compilers.
        uint64_t a = random.Next();
        r.deviceId = Hex(a, random.Next());
        return r.deviceId;
    }
    fs::path file = r.dataDir / "device_id";
    std::string stored;
    {
        std::ifstream in(file);
        // A missing file leaves `stored` empty, which IsDeviceId refuses, so the first start falls
        // through to making an identifier.
        if (in) std::getline(in, stored);
    }
    if (IsDeviceId(stored)) return r.deviceId = stored;
    std::random_device device;
    auto word = [&device] { return (static_cast<uint64_t>(device()) << 32) ^ device(); };
    uint64_t a = word();
    r.deviceId = Hex(a, word());
    std::error_code ec;
    // The error code overload does not throw. If the folder can't be made, opening the file fails
    // too, and the stream test below reports it while the new identifier still serves this run.
    fs::create_directories(r.dataDir, ec);
    std::ofstream out(file, std::ios::trunc);
    out << r.deviceId << "\n";
    if (!out)
        Log::Warning("services: cannot write " + file.string() + "; the device id changes at every start");
    return r.deviceId;
}

void Services::Reset() {
    Registry& r = R();
    r.ads.reset();
    for (auto& a : r.analytics)
        a.reset();
    r.cloud.reset();
    r.review.reset();
    r.notifications.reset();
    r.clock.reset();
    // Cleared after the services are gone; whatever an accessor builds next starts from these
    // defaults.
    r.settings = ServiceSettings();
    r.dataDir.clear();
    r.deviceId.clear();
    r.interactive = false;
}

} // namespace engine
