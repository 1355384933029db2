/*
 * Prepares reloads of the playing level on a watcher thread and swaps them in on the frame. The
 * thread waits for file notices, polling deadlines or a request, lets PrepareReload read and stamp
 * what the level needs, and leaves the result in a slot guarded by a mutex. Each frame HotReload
 * collects that slot, stages the scene as a trial, and then either replaces the session's loader
 * or refuses. A refusal goes back to the watcher with the stamps of the files read, so that a
 * later difference in them prepares another reload. Changes count by content stamp, which keeps
 * repeated notices from causing repeated reloads.
 */
#include "app/HotReload.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef __EMSCRIPTEN__
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include "engine/core/Input.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// Every template a document places, wherever it sits (children, overrides).
void CollectTemplates(const nlohmann::json& doc, std::vector<std::string>& out) {
    // The search goes on below an object that names a template, since its overrides and children
    // can place more. Repeats stay in the list, and the caller has to drop them.
    if (doc.is_object()) {
        if (const auto t = doc.find("template"); t != doc.end() && t->is_string())
            out.push_back(t->get<std::string>());
        for (const auto& [key, value] : doc.items()) CollectTemplates(value, out);
    } else if (doc.is_array()) {
        for (const auto& value : doc) CollectTemplates(value, out);
    }
}

#ifndef __EMSCRIPTEN__
using Clock = std::chrono::steady_clock;

// A file being written sends a burst of notifications: it is read once they have been quiet this long.
constexpr auto kQuiet = std::chrono::milliseconds(50);
constexpr auto kPollEvery = std::chrono::seconds(1);          // Poll mode: a look at every file
constexpr auto kRetryEvery = std::chrono::milliseconds(500);  // a refused reload's files, looked at again

// The name must be longer than the extension, so a file called just ".json" is not content. The
// match is case-sensitive.
bool IsContentFile(std::string_view name) {
    return name.size() > 5 && name.substr(name.size() - 5) == ".json";
}

// The content folder itself is the empty string, and joining it with a slash would give
// "/build.json" instead of "build.json", a key that would not match the names PrepareReload
// stamps. A notice without a name gives "" or "folder/", which IsContentFile turns down.
std::string Join(const std::string& folder, std::string_view name) {
    return folder.empty() ? std::string(name) : folder + "/" + std::string(name);
}

#endif

}  // namespace

// Reads the whole file, so a rewrite of the same length still shows through the hash. An empty
// file has a stamp of size 0, which differs from the empty optional of an unreadable one. The hash
// is meant for comparison within one run, as std::hash promises no more.
std::optional<FileStamp> StampFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return FileStamp{bytes.size(), std::hash<std::string_view>{}(bytes)};
}

// Returns an object on failure too: `error` is set, and `read` holds the files stamped so far,
// which Refused needs to know what to look at again. Touches neither the world nor the session's
// loader, so it can run on either thread.
std::unique_ptr<PreparedReload> PrepareReload(const std::string& contentDir, const rb::Registries& registries,
                                              int scene) {
    auto p = std::make_unique<PreparedReload>();
    p->scene = scene;
    p->content = std::make_unique<rb::ContentLoader>(contentDir, registries);
    const std::string& root = p->content->contentDir();
    // Must be called before the file is parsed. If a write falls between the two, the stamp is
    // older than what was parsed and the next comparison sees a difference; stamping afterwards
    // would hide that write.
    const auto stamp = [&](const std::string& rel) { p->read[rel] = StampFile(root + "/" + rel); };
    stamp("build.json");
    rb::ContentError error;
    if (!p->content->LoadBuild(error)) {
        p->error = error;
        return p;
    }
    // Guards the index below, as build.json may have lost scenes since the level started: with 3
    // scenes left, index 3 is refused.
    if (scene < 0 || scene >= p->content->SceneCount()) {
        p->error =
            rb::ContentError{"build.json", "/scenes",
                             "the build no longer has scene " + std::to_string(scene) + ", the one playing"};
        return p;
    }
    const std::string& file = p->content->scenes()[static_cast<std::size_t>(scene)].file;
    stamp(file);
    const auto doc = p->content->BuildSceneDocument(scene, error);
    if (!doc) {
        p->error = error;
        return p;
    }
    // The templates are parsed here too; one that does not read is left to the build, which
    // names where it is placed.
    std::vector<std::string> todo;
    CollectTemplates(*doc, todo);
    while (!todo.empty()) {
        const std::string t = std::move(todo.back());
        todo.pop_back();
        // `read` doubles as the visited set, which skips repeats and ends the loop when template A
        // places B and B places A again.
        if (p->read.count(t)) continue;
        // Stamped even if it then fails to parse, so that mending this template is noticed after
        // the refusal.
        stamp(t);
        rb::ContentError ignored;
        if (const auto placed = p->content->Document(t, ignored)) CollectTemplates(*placed, todo);
    }
    return p;
}

// ---------------------------------------------------------------- the watcher

struct ContentWatcher::Shared {
    // Covers the fields below except `wake`, which is set before the thread starts and closed
    // after it has been joined.
    std::mutex guard;
    std::condition_variable started;
    bool running = false;  // the thread has its watches (or its first look) in place
    bool stop = false;
    bool requested = false;
    std::unique_ptr<PreparedReload> ready;
    // A refused reload's files; an empty stamp is taken by the thread at its next look.
    struct Retry {
        // False means there is nothing to compare with yet. True with an empty stamp means the
        // file could not be read, so its becoming readable counts as a change.
        bool stamped = false;
        std::optional<FileStamp> stamp;
    };
    std::map<std::string, Retry> retry;
    unsigned retryGeneration = 0;  // counts the changes of `retry` made by the main thread
    int wake = -1;                 // an eventfd the main thread writes to end the thread's wait
};

// The thread reports names relative to m_root, so the root is made canonical before anything is
// watched. With Mode::Off there is neither thread nor eventfd, and the other methods must cope
// with `wake` at -1.
ContentWatcher::ContentWatcher(std::string contentDir, const rb::Registries& registries, Mode mode)
    : m_registries(registries), m_mode(mode), m_shared(std::make_unique<Shared>()) {
    std::error_code ec;
    const fs::path canon = fs::weakly_canonical(fs::absolute(contentDir), ec);
    m_root = ec ? contentDir : canon.string();
#ifdef __EMSCRIPTEN__
    m_mode = Mode::Off;
    (void)m_registries;  // read by the thread only
#else
    if (m_mode == Mode::Off) return;
    m_shared->wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_thread = std::thread([this] { Run(); });
    // Waits for the watches, so that no change made after this returns is missed.
    std::unique_lock lock(m_shared->guard);
    // The thread settles m_mode under the same lock before setting `running`, so mode() can be
    // read without a lock once the constructor is done.
    m_shared->started.wait(lock, [&] { return m_shared->running; });
#endif
}

// The order matters: `stop` is set before the wake so the woken thread sees it, and the eventfd is
// closed after the join because the thread polls and reads it until then.
ContentWatcher::~ContentWatcher() {
    if (m_thread.joinable()) {
        {
            const std::lock_guard lock(m_shared->guard);
            m_shared->stop = true;
        }
        Wake();
        m_thread.join();
    }
#ifndef __EMSCRIPTEN__
    if (m_shared->wake >= 0) ::close(m_shared->wake);
#endif
}

// Sets a flag rather than queueing, so several requests made before the thread looks give one
// reload.
void ContentWatcher::Request() {
    {
        const std::lock_guard lock(m_shared->guard);
        m_shared->requested = true;
    }
    Wake();
}

// An eventfd keeps its count until read, so a wake sent while the thread is busy ends its next
// wait at once. A failed write may be ignored: the descriptor is non-blocking and a full counter
// is already readable.
void ContentWatcher::Wake() {
#ifndef __EMSCRIPTEN__
    const std::uint64_t one = 1;
    if (m_shared->wake >= 0) (void)!::write(m_shared->wake, &one, sizeof one);
#endif
}

std::unique_ptr<PreparedReload> ContentWatcher::Take() {
    const std::lock_guard lock(m_shared->guard);
    return std::move(m_shared->ready);
}

// Replaces the previous list instead of adding to it. `failed` goes in without a stamp if the
// reload did not get as far as reading it; otherwise the stamp taken at the read is kept, since a
// newer one could hide a change made in between.
void ContentWatcher::Refused(const PreparedReload& reload, const std::string& failed) {
    {
        const std::lock_guard lock(m_shared->guard);
        ++m_shared->retryGeneration;
        m_shared->retry.clear();
        for (const auto& [file, stamp] : reload.read) m_shared->retry[file] = {true, stamp};
        if (!failed.empty() && !m_shared->retry.count(failed)) m_shared->retry[failed] = {};
    }
    Wake();  // its wait may have no end: the looks again start now
}

void ContentWatcher::Taken() {
    const std::lock_guard lock(m_shared->guard);
    ++m_shared->retryGeneration;
    m_shared->retry.clear();
}

#ifdef __EMSCRIPTEN__
void ContentWatcher::Run() {}
#else
// Sets up the watches or the first look, reports that it is running, then loops: work out the next
// deadline, wait, collect changes, and prepare one reload if any source asked for it. The lock is
// held for short exchanges with the main thread, not while files are read.
void ContentWatcher::Run() {
    Shared& sh = *m_shared;
    Mode mode = m_mode;
    int notify = -1;
    std::map<int, std::string> folders;  // watch descriptor -> folder relative to the content folder
    constexpr std::uint32_t kEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                      IN_DELETE | IN_EXCL_UNLINK | IN_ONLYDIR;
    // Watches a folder and every folder in it; false when the system refuses a watch.
    const auto watchTree = [&](const std::string& rel) {
        const fs::path top = rel.empty() ? fs::path(m_root) : fs::path(m_root) / rel;
        std::vector<std::string> todo{rel};
        std::error_code ec;
        for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory(ec)) todo.push_back(fs::relative(it->path(), m_root, ec).string());
        for (const auto& f : todo) {
            // Adding a folder that is already watched returns its existing descriptor, so after a
            // rename inside the tree this entry takes the new path.
            const int wd =
                ::inotify_add_watch(notify, (f.empty() ? m_root : m_root + "/" + f).c_str(), kEvents);
            if (wd < 0) return false;
            folders[wd] = f;
        }
        return true;
    };
    // Poll mode: size and modification time of every content file.
    using Look = std::pair<std::uintmax_t, fs::file_time_type>;
    std::map<std::string, Look> looked;
    const auto lookAll = [&] {
        std::map<std::string, Look> now;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(m_root, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec) || !IsContentFile(it->path().filename().string())) continue;
            now[fs::relative(it->path(), m_root, ec).string()] = {it->file_size(ec), it->last_write_time(ec)};
        }
        return now;
    };
    if (mode == Mode::Notify) {
        notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (notify < 0 || !watchTree("")) {
            if (notify >= 0) ::close(notify);
            notify = -1;
            mode = Mode::Poll;  // out of watches, or no notifications here
        }
    }
    // The baseline: files found here are not changes, and later looks are compared with it.
    if (mode == Mode::Poll) looked = lookAll();
    {
        const std::lock_guard lock(sh.guard);
        m_mode = mode;
        sh.running = true;
    }
    sh.started.notify_all();

    std::map<std::string, std::optional<FileStamp> > known;  // what each file held when last read
    std::set<std::string> changed;                           // notified, not read yet
    auto lastNotice = Clock::now();
    auto nextPoll = Clock::now() + kPollEvery;
    auto nextRetry = Clock::now() + kRetryEvery;
    bool everything = false;  // notifications were lost: reload whatever the stamps say
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        bool retrying;
        {
            const std::lock_guard lock(sh.guard);
            retrying = !sh.retry.empty();
        }
        auto wakeAt = Clock::time_point::max();
        if (!changed.empty()) wakeAt = std::min(wakeAt, lastNotice + kQuiet);
        if (mode == Mode::Poll) wakeAt = std::min(wakeAt, nextPoll);
        if (retrying) wakeAt = std::min(wakeAt, nextRetry);
        int timeout = -1;
        if (wakeAt != Clock::time_point::max()) {
            // Rounded up, because 0.4 ms cut to 0 would make poll return before the deadline and
            // spin. A deadline already past is clamped to 0.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<long long>(ms, 0, 60000));
        }
        if (sh.wake < 0 && (timeout < 0 || timeout > 200)) timeout = 200;  // no way to be woken: look often
        pollfd fds[2] = {{sh.wake, POLLIN, 0}, {notify, POLLIN, 0}};
        ::poll(fds, notify >= 0 ? 2 : 1, timeout);
        std::uint64_t drained;
        // Emptied before the flags are read. A request arriving after the flags were read then
        // still has its wake pending; draining last could swallow it and leave the request
        // waiting.
        while (::read(sh.wake, &drained, sizeof drained) > 0) {
        }
        bool reload = false;
        {
            const std::lock_guard lock(sh.guard);
            if (sh.stop) break;
            reload = std::exchange(sh.requested, false);
        }
        const auto now = Clock::now();
        if (notify >= 0) {
            for (ssize_t n; (n = ::read(notify, buffer, sizeof buffer)) > 0;) {
                for (char* at = buffer; at < buffer + n;) {
                    const auto* ev = reinterpret_cast<const inotify_event*>(at);
                    at += sizeof(inotify_event) + ev->len;
                    // Checked before the folder lookup, because an overflow notice carries
                    // descriptor -1 and would be dropped there as unknown.
                    if (ev->mask & IN_Q_OVERFLOW) {
                        everything = true;
                        continue;
                    }
                    const auto folder = folders.find(ev->wd);
                    if (folder == folders.end()) continue;
                    if (ev->mask & IN_IGNORED) {
                        folders.erase(folder);
                        continue;
                    }
                    const std::string rel = Join(folder->second, ev->len ? ev->name : "");
                    if (ev->mask & IN_ISDIR) {
                        // A folder moved or made here may already hold files.
                        if (ev->mask & (IN_CREATE | IN_MOVED_TO)) {
                            watchTree(rel);
                            everything = true;
                        }
                        continue;
                    }
                    if (!IsContentFile(rel)) continue;
                    changed.insert(rel);
                    // Each notice restarts the quiet time: writes at 0, 20 and 40 ms are read from
                    // 90 ms on.
                    lastNotice = now;
                }
            }
        }
        if (mode == Mode::Poll && now >= nextPoll) {
            auto looks = lookAll();
            for (const auto& [file, look] : looks)
                if (const auto it = looked.find(file); it == looked.end() || it->second != look)
                    changed.insert(file);
            for (const auto& [file, look] : looked)
                if (!looks.count(file)) changed.insert(file);
            looked = std::move(looks);
            nextPoll = now + kPollEvery;
        }
        if (everything) {
            everything = false;
            reload = true;
        }
        // A change is a change of size or bytes: a file written again as it was reloads nothing.
        if (!changed.empty() && now - lastNotice >= kQuiet) {
            for (const auto& file : changed) {
                // A deleted file gives an empty stamp, which differs from its earlier one and so
                // counts as a change.
                auto stamp = StampFile(m_root + "/" + file);
                if (const auto it = known.find(file); it == known.end() || it->second != stamp) {
                    known[file] = stamp;
                    reload = true;
                }
            }
            changed.clear();
        }
        if (retrying && now >= nextRetry) {
            nextRetry = now + kRetryEvery;
            std::map<std::string, Shared::Retry> files;
            unsigned generation;
            {
                const std::lock_guard lock(sh.guard);
                // Works on a copy so the files are stamped without the lock. The generation tells
                // afterwards whether Refused or Taken changed the list meanwhile; if so, these
                // stamps are dropped rather than written over the newer list.
                files = sh.retry;
                generation = sh.retryGeneration;
            }
            for (auto& [file, retry] : files) {
                const auto stamp = StampFile(m_root + "/" + file);
                if (retry.stamped && retry.stamp != stamp) reload = true;
                retry = {true, stamp};
            }
            const std::lock_guard lock(sh.guard);
            if (sh.retryGeneration == generation) sh.retry = std::move(files);
        }
        if (!reload) continue;
        {
            const std::lock_guard lock(sh.guard);
            sh.retry.clear();  // this reload's answer says what to try again
        }
        auto prepared = PrepareReload(m_root, m_registries, m_scene.load());
        // Notices still to come for the bytes just read then match and cause no second reload.
        for (const auto& [file, stamp] : prepared->read) known[file] = stamp;
        const std::lock_guard lock(sh.guard);
        sh.ready = std::move(prepared);  // a newer one replaces one not taken yet
    }
    if (notify >= 0) ::close(notify);
}
#endif

// ---------------------------------------------------------------- the reload

HotReload::HotReload(std::unique_ptr<rb::ContentLoader>& content, const rb::Registries& registries,
                     ContentWatcher::Mode mode)
    : m_content(content), m_registries(registries), m_watcher(content->contentDir(), registries, mode) {}

// The scene index is passed on first, so a request made in this frame is prepared for the level
// now active.
void HotReload::Render(rb::World& world) {
    m_watcher.SetScene(world.activeSceneIndex());
    if (world.input().GetKeyDown(rb::Key::F5)) {
        if (m_watcher.mode() == ContentWatcher::Mode::Off)
            Reload(world);
        else
            m_watcher.Request();
    }
    auto prepared = m_watcher.Take();
    if (!prepared) return;
    if (prepared->scene != world.activeSceneIndex() || world.loadPending()) {
        m_watcher.Request();  // read for a level that is no longer playing: read for this one
        return;
    }
    Apply(world, *prepared);
}

bool HotReload::Reload(rb::World& world) {
    auto prepared = PrepareReload(m_content->contentDir(), m_registries, world.activeSceneIndex());
    return Apply(world, *prepared);
}

// Everything that can refuse comes before the first change to the session. The trial is handed to
// the new loader before that loader replaces m_content, and the world is pointed at it before
// LoadScene asks for the scene.
bool HotReload::Apply(rb::World& world, PreparedReload& reload) {
    if (reload.error) {
        Refuse(world, reload, *reload.error);
        return false;
    }
    const int scene = reload.scene;
    const std::string file = reload.content->scenes()[static_cast<std::size_t>(scene)].file;
    // Staged whole first: a bad file is found before the level that plays is touched.
    rb::StagedObjects trial;
    rb::ContentError error;
    if (!reload.content->StageBuildScene(scene, trial, error)) {
        Refuse(world, reload, error);
        return false;
    }
    reload.content->KeepStaged(scene, std::move(trial));  // the load takes the trial, built once
    m_content = std::move(reload.content);
    world.SetSceneSource(m_content.get());
    m_error.clear();
    m_notice.Hide();
    m_watcher.Taken();
    world.Log("hot reload: scene " + std::to_string(scene) + " loaded again from " + file);
    world.trace().Event("hot_reload", {{"scene", scene}, {"file", file}});
    world.LoadScene(scene);
    return true;
}

// Leaves m_content and the world's scene as they are, so play goes on with the old loader. The
// watcher is told last, with the file at fault, which may be one the reload never stamped.
void HotReload::Refuse(rb::World& world, const PreparedReload& reload, const rb::ContentError& error) {
    m_error = error.Format();
    world.Log("hot reload refused: " + m_error);
    world.trace().Event("hot_reload_refused", {{"file", error.file}, {"error", m_error}});
    m_notice.Show(world, Notice::Kind::ContentError, "Content error, level not reloaded:\n" + m_error);
    m_watcher.Refused(reload, error.file);
}

}  // namespace app
