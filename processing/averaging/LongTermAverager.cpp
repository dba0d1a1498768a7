#include "processing/averaging/LongTermAverager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <sstream>
#include <vector>

#include "core/files/FileSystem.h"
#include "core/files/Paths.h"
#include "core/files/SafeFiles.h"
#include "core/json/Json.h"
#include "core/records/MeasHeader.h"
#include "core/streams/BlockReader.h"
#include "core/streams/BlockWriter.h"
#include "core/streams/StreamMem.h"
#include "core/time/DateTime.h"
#include "core/time/FileTime.h"
#include "settings/paths/AppPaths.h"
#include "settings/store/ModuleSettings.h"

using k2200::LongTermAverage;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int64_t kTicksPerSecond = 10'000'000;
// State and log files of other sets are kept this long after their last change.
constexpr int64_t kKeepTicks = 24'192'000'000'000;
constexpr uint32_t kAccumulatorBlock = 54;
constexpr uint32_t kWindowHead = 25;

bool averaged(double v) { return k2200::is_valid_value(v) && v > 0; }

// A length of 0 or below would put every interval on a grid of nothing.
int64_t positive(int64_t length) { return length > 0 ? length : 1; }

std::string value_text(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

void record_text(std::ostream& os, const LongTermAverage& r) { r.Dump(os); }

bool same(double a, double b) { return a == b || (a != a && b != b); }

}  // namespace

// ---- Window ---------------------------------------------------------------------

void LongTermAverager::Window::Add(std::shared_ptr<LongTermAverage> r) {
    if (!records.empty() && r->begin < records.back()->end) {
        if (next) next->Add(std::move(r));
        return;
    }
    if (r->end > begin && r->begin < end) {
        records.push_back(std::move(r));
        return;
    }
    if (next) next->Add(std::move(r));
}

void LongTermAverager::Window::Advance(plat::FileTime t) {
    bool moved = false;
    if (!(end > begin) || t < begin) {
        begin = t;
        end = k2200::filetime_plus(t, length);
    } else if (!(t > end)) {
        if (t == end) completed = true;
        return;
    } else {
        end = t;
        begin = k2200::filetime_minus(t, length);
        moved = true;
    }
    completed = moved;
    if (next) next->Advance(begin);
    while (!records.empty() && !(records.front()->end > begin)) {
        if (next) next->Add(records.front());
        records.pop_front();
    }
    for (size_t i = 0; i < records.size(); ++i) {
        LongTermAverage& r = *records[i];
        if (r.begin < end) continue;
        if (i == 0) {
            const int64_t span = k2200::filetime_diff(r.end, r.begin);
            r.begin = begin;
            r.end = k2200::filetime_plus(begin, span);
        } else {
            r.begin = records[i - 1]->begin;
            r.end = records[i - 1]->end;
        }
    }
}

void LongTermAverager::Window::Compute(LongTermAverage& out) const {
    out.begin = begin;
    out.end = end;
    out.completed = completed;
    out.avg = DBL_MAX;
    out.minimum = kInf;
    out.maximum = -kInf;
    // Counts from a state file may be anything: summed wide, kept in range.
    int64_t cnt = 0, samples = 0;
    for (const auto& r : records) {
        if (k2200::is_valid_value(r->avg) && !k2200::is_valid_value(out.avg)) out.avg = 0;
        out.avg += r->cnt * r->avg;
        out.minimum = std::min(out.minimum, r->minimum);
        out.maximum = std::max(out.maximum, r->maximum);
        cnt += r->cnt;
        samples += r->num_samples;
    }
    out.cnt = static_cast<int32_t>(std::clamp<int64_t>(cnt, INT32_MIN, INT32_MAX));
    out.num_samples = static_cast<int32_t>(std::clamp<int64_t>(samples, INT32_MIN, INT32_MAX));
    if (out.cnt > 0) out.avg /= out.cnt;
}

void LongTermAverager::Window::Dump(std::ostream& os) const {
    LongTermAverage computed;
    Compute(computed);
    record_text(os, computed);
    os << " {";
    for (const auto& r : records) {
        os << "{";
        record_text(os, *r);
        os << "}, ";
    }
    os << "}";
}

// ---- Accumulator ------------------------------------------------------------------

LongTermAverager::Accumulator::Accumulator() { ClearSums(); }

void LongTermAverager::Accumulator::ClearSums() {
    cnt = 0;
    sum = DBL_MAX;
    minimum = kInf;
    maximum = -kInf;
    completed = false;
    started = false;
    num_samples = 0;
}

void LongTermAverager::Accumulator::Start(plat::FileTime t) {
    const int64_t len = length;
    bool onGrid = true;
    if (end > begin) {
        begin = end;
        end = k2200::filetime_plus(begin, len);
        onGrid = !(begin <= t && t < end);
    }
    if (onGrid) {
        begin = t - (t % len);
        end = k2200::filetime_plus(begin, len);
    }
    if (next) next->Advance(begin);
    started = true;
}

void LongTermAverager::Accumulator::Complete() {
    if (published->completed && next) next->Add(std::make_shared<LongTermAverage>(*published));
    published->begin = begin;
    published->end = end;
    published->cnt = static_cast<int32_t>(cnt);
    published->num_samples = static_cast<int32_t>(num_samples);
    if (cnt > 0) {
        published->avg = sum / cnt;
        published->minimum = minimum;
        published->maximum = maximum;
    } else {
        published->avg = sum;
        published->minimum = kInf;
        published->maximum = -kInf;
    }
    published->completed = true;
    ClearSums();
    for (Window* w = next; w; w = w->next) w->Compute(*w->published);
}

// ---- LongTermAverager -------------------------------------------------------------

LongTermAverager::LongTermAverager(k2200::VexelPointValues* values, const std::string& statePath,
                                   bool logInitialState, uint32_t saveInterval, int64_t length1, int64_t length2,
                                   int64_t length3, int64_t length4)
    : statePath_(statePath), saveInterval_(saveInterval), values_(values) {
    logLevel_ = statePath_.empty() ? 0 : ModuleSettings::Global().longTermAvg.report;
    Build(length1, length2, length3, length4);
    Load();
    values_->used = true;
    if (logLevel_ >= 1) {
        log_.Open(statePath_ + ".log", 2000, 2, false, {});
        if (logInitialState) {
            const std::string dashes(71, '-');
            std::ostringstream os;
            os << dashes << "\n" << "INIT STATE:\n";
            values_->Dump(os);
            os << dashes;
            log_.WriteUnstamped(os.str());
            log_.CloseFile();
        }
    }
}

LongTermAverager::LongTermAverager(k2200::VexelPointValues* values, int64_t length1, int64_t length2,
                                   int64_t length3, int64_t length4)
    : LongTermAverager(values, std::string(), false, 0, length1, length2, length3, length4) {}

LongTermAverager::~LongTermAverager() {
    Save();
    log_.CloseFile();
}

void LongTermAverager::Build(int64_t l1, int64_t l2, int64_t l3, int64_t l4) {
    acc_.length = positive(l1);
    acc_.published = &values_->avg1;
    acc_.live = &values_->live;
    acc_.next = &windows_[0];
    const int64_t lengths[] = {l2, l3, l4};
    LongTermAverage* published[] = {&values_->avg2, &values_->avg3, &values_->avg4};
    for (int i = 0; i < 3; ++i) {
        windows_[i].length = positive(lengths[i]);
        windows_[i].published = published[i];
        windows_[i].next = i < 2 ? &windows_[i + 1] : nullptr;
    }
}

void LongTermAverager::AddSample(const Sample& sample) {
    if (logLevel_ > 1)
        pending_ += k2200::filetime_to_text(sample.begin) + " - " + k2200::filetime_to_text(sample.end) + ": " +
                    value_text(sample.value) + "\n";
    if (createTrend_) Seed(sample);

    Sample s = sample;
    if (s.end < s.begin) s.end = s.begin;
    bool completed = false;
    if (!acc_.started) {
        acc_.Start(s.begin);
    } else if (s.end < acc_.begin || s.begin >= acc_.end) {
        completed = true;
        acc_.Complete();
        acc_.Start(s.begin);
    }
    if (k2200::is_valid_value(s.value) && (acc_.sum == DBL_MAX || acc_.sum == static_cast<double>(FLT_MAX)))
        acc_.sum = 0;
    if (averaged(s.value)) {
        acc_.sum += s.value;
        acc_.minimum = std::min(acc_.minimum, s.value);
        acc_.maximum = std::max(acc_.maximum, s.value);
        acc_.cnt += 1;
    }
    acc_.num_samples += 1;
    if (s.end >= acc_.end) {
        completed = true;
        acc_.Complete();
    }
    k2200::VexelLiveValue& live = *acc_.live;
    if (k2200::is_valid_value(s.value)) {
        live.time = s.begin;
        live.status = s.status;
        live.valid = s.valid;
        live.live = s.value;
        live.minimum = acc_.minimum;
        live.maximum = acc_.maximum;
    } else {
        live.status = s.status;
        live.valid = false;
    }
    if (completed) {
        if (logLevel_ != 0) WriteLogEntry();
        counter_ += 1;
        if (counter_ >= saveInterval_) {
            Save();
            counter_ = 0;
        }
    }
    if (values_->avg4.num_samples > 0) values_->avg3.completed = true;
    if (values_->avg3.num_samples > 0) values_->avg2.completed = true;
    if (values_->avg2.num_samples > 0) values_->avg1.completed = true;
}

void LongTermAverager::Seed(const Sample& s) {
    createTrend_ = false;
    // The history rises towards the first value: without a value there is
    // nothing to rise towards.
    if (!k2200::is_valid_value(s.value)) {
        k2200::app_log().Log(0, "LongTermAverager: no trend created for " + statePath_ + ", the first value is not valid");
        return;
    }
    const int32_t level = logLevel_;
    const uint32_t interval = saveInterval_;
    logLevel_ = 0;
    saveInterval_ = 0xFFFFFFFF;
    const auto& settings = ModuleSettings::Global().longTermAvg;
    const uint64_t step = std::max<uint64_t>(1, settings.interval1 / 10);
    const uint64_t total = uint64_t(settings.interval1) + settings.interval2 + settings.interval3 + settings.interval4;
    const uint64_t n = total / step;
    if (n > 0) {
        const double increment = 0.3 * s.value / static_cast<double>(n);
        double x = s.value - static_cast<double>(n) * increment;
        const int64_t totalTicks = static_cast<int64_t>(total) * kTicksPerSecond;
        const int64_t stepTicks = static_cast<int64_t>(step) * kTicksPerSecond;
        for (plat::FileTime t = k2200::filetime_minus(s.begin, totalTicks); t < s.begin && s.begin >= totalTicks;
             t += stepTicks) {
            AddSample(Sample{t, t, x, s.status, s.valid});
            x += increment;
        }
    }
    logLevel_ = level;
    saveInterval_ = interval;
}

void LongTermAverager::WriteLogEntry() {
    std::ostringstream os;
    os << pending_;
    pending_.clear();
    if (values_->avg1.cnt == 1) os << "!!!\n";
    values_->Dump(os);
    if (logLevel_ > 1) {
        record_text(os, values_->avg1);
        os << "\n";
        for (const Window& w : windows_) {
            w.Dump(os);
            os << "\n";
        }
    }
    os << "\n";
    log_.WriteUnstamped(os.str());
    log_.CloseFile();
}

// ---- state file --------------------------------------------------------------------

uint32_t LongTermAverager::BlockSize() const {
    uint32_t size = 4 + k2200::VexelPointValues::kBlockSize + kAccumulatorBlock + 4;
    for (const Window& w : windows_)
        size += kWindowHead + LongTermAverage::kBlockSize * static_cast<uint32_t>(w.records.size());
    return size;
}

bool LongTermAverager::Write(k2200::Stream& stream) const {
    k2200::BlockWriter w;
    if (!w.Open(stream, BlockSize()) || !values_->WriteBlock(stream)) return false;
    k2200::BlockWriter a;
    if (!(a.Open(stream, kAccumulatorBlock) && a.WriteU64(acc_.begin) && a.WriteU64(acc_.end) && a.WriteU32(acc_.cnt) &&
          a.WriteF64(acc_.sum) && a.WriteF64(acc_.minimum) && a.WriteF64(acc_.maximum) && a.WriteBool(acc_.completed) &&
          a.WriteBool(acc_.started) && a.WriteU32(acc_.num_samples) && a.Close()))
        return false;
    if (!w.WriteU32(3)) return false;
    for (const Window& win : windows_) {
        const uint32_t n = static_cast<uint32_t>(win.records.size());
        k2200::BlockWriter b;
        if (!(b.Open(stream, kWindowHead + LongTermAverage::kBlockSize * n) && b.WriteU64(win.begin) &&
              b.WriteU64(win.end) && b.WriteU32(n)))
            return false;
        for (const auto& r : win.records)
            if (!r->Write(stream)) return false;
        if (!(b.WriteBool(win.completed) && b.Close())) return false;
    }
    return w.Close();
}

bool LongTermAverager::Read(k2200::Stream& stream) {
    k2200::BlockReader r;
    if (!r.Open(stream)) return false;
    if (r.HasMore() && !values_->ReadBlock(stream)) return false;
    if (r.HasMore()) {
        k2200::BlockReader a;
        uint64_t begin = acc_.begin, end = acc_.end;
        const bool ok = a.Open(stream) && a.ReadU64(begin) && a.ReadU64(end) && a.ReadU32(acc_.cnt) &&
                        a.ReadF64(acc_.sum) && a.ReadF64(acc_.minimum) && a.ReadF64(acc_.maximum) &&
                        a.ReadBool(acc_.completed) && a.ReadBool(acc_.started) && a.ReadU32(acc_.num_samples) &&
                        a.Close();
        acc_.begin = begin;
        acc_.end = end;
        if (!ok) return false;
    }
    uint32_t count = 0;
    if (!r.ReadU32(count)) return false;
    for (int i = 0; i < 3 && r.HasMore(); ++i) {
        Window& win = windows_[i];
        win.records.clear();
        k2200::BlockReader b;
        uint64_t begin = win.begin, end = win.end;
        uint32_t n = 0;
        if (!(b.Open(stream) && b.ReadU64(begin) && b.ReadU64(end) && b.ReadU32(n))) return false;
        win.begin = begin;
        win.end = end;
        // A stored count never makes more records than the block can hold.
        const uint32_t length = b.BlockLength();
        const uint32_t fits = length > 21 ? (length - 21 + LongTermAverage::kBlockSize - 1) / LongTermAverage::kBlockSize : 0;
        n = std::min(n, fits);
        for (uint32_t k = 0; k < n; ++k) {
            auto rec = std::make_shared<LongTermAverage>();
            if (b.HasMore() && !rec->Read(stream)) return false;
            win.records.push_back(std::move(rec));
        }
        if (!(b.ReadBool(win.completed) && b.Close())) return false;
    }
    return r.Close();
}

bool LongTermAverager::WriteState(std::string& bytes) const {
    std::vector<uint8_t> buffer;
    k2200::StreamMem stream;
    if (!stream.OpenVector(&buffer) || !Write(stream)) return false;
    bytes.assign(buffer.begin(), buffer.end());
    return true;
}

bool LongTermAverager::SaveTo(const std::string& path) {
    std::string bytes;
    if (!WriteState(bytes)) {
        k2200::app_log().Log(0, "LongTermAverager::Save: the state of " + path + " could not be composed");
        return false;
    }
    const k2200::ResultCode rc = k2200::write_file_safe(path, bytes);
    if (rc != k2200::RC_OK) {
        k2200::app_log().Log(0, "LongTermAverager::Save: " + path + " not written, code " + std::to_string(rc));
        return false;
    }
    return true;
}

void LongTermAverager::Save() {
    if (!statePath_.empty()) SaveTo(statePath_);
}

void LongTermAverager::Load() {
    if (statePath_.empty()) return;
    struct stat st {};
    auto& settings = ModuleSettings::Global().longTermAvg;
    if (::stat(statePath_.c_str(), &st) != 0) {
        createTrend_ = settings.createTrend;
        return;
    }
    settings.createTrend = false;
    std::ifstream file(statePath_, std::ios::binary);
    if (!file) return;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    k2200::StreamMem stream;
    if (bytes.empty() || bytes.size() > uint64_t(k2200::StreamMem::kMaxSize) ||
        !stream.OpenReadOnly(bytes.data(), static_cast<uint32_t>(bytes.size())) || !Read(stream)) {
        k2200::app_log().Log(0, "LongTermAverager::Load: " + statePath_ + " damaged, the averages start anew");
        Reset();
    }
}

void LongTermAverager::Reset() {
    values_->Reset();
    acc_.begin = acc_.end = 0;
    acc_.ClearSums();
    for (Window& w : windows_) {
        w.begin = w.end = 0;
        w.records.clear();
        w.completed = false;
    }
}

// ---- JSON --------------------------------------------------------------------------

void LongTermAverager::ToJson(Json::Value& out) const {
    out = Json::Value(Json::objectValue);
    Json::Value trend(Json::objectValue);
    values_->ToJson(trend);
    out["trend"] = trend;
    Json::Value blocks(Json::arrayValue);
    Json::Value a(Json::objectValue);
    k2200::json_set_filetime(a["begin"], acc_.begin);
    k2200::json_set_filetime(a["end"], acc_.end);
    k2200::json_set_bool(a["completed"], acc_.completed);
    k2200::json_set_uint(a["cnt"], acc_.cnt);
    k2200::json_set_double(a["sum"], acc_.sum);
    k2200::json_set_double(a["minimum"], acc_.minimum);
    k2200::json_set_double(a["maximum"], acc_.maximum);
    k2200::json_set_uint(a["num_samples"], acc_.num_samples);
    blocks.append(a);
    for (const Window& w : windows_) {
        Json::Value b(Json::objectValue);
        k2200::json_set_filetime(b["begin"], w.begin);
        k2200::json_set_filetime(b["end"], w.end);
        Json::Value samples(Json::arrayValue);
        for (const auto& r : w.records) {
            Json::Value s(Json::objectValue);
            r->ToJson(s);
            samples.append(s);
        }
        b["samples"] = samples;
        k2200::json_set_bool(b["completed"], w.completed);
        blocks.append(b);
    }
    out["blocks"] = blocks;
}

void LongTermAverager::FromJson(const Json::Value& in) {
    if (!in.isObject()) return;
    if (const Json::Value* t = k2200::json_find(in, "trend"); t && t->isObject()) values_->FromJson(*t);
    const Json::Value* blocks = k2200::json_find(in, "blocks");
    if (!blocks || !blocks->isArray()) return;
    auto time = [](const Json::Value& o, const char* key, plat::FileTime& out) {
        if (const Json::Value* v = k2200::json_find(o, key)) k2200::json_get_filetime(*v, out);
    };
    if (blocks->size() > 0 && (*blocks)[0].isObject()) {
        const Json::Value& a = (*blocks)[0];
        time(a, "begin", acc_.begin);
        time(a, "end", acc_.end);
        if (const Json::Value* v = k2200::json_find(a, "completed")) k2200::json_get_bool(*v, acc_.completed);
        if (const Json::Value* v = k2200::json_find(a, "cnt")) k2200::json_get_uint(*v, acc_.cnt);
        if (const Json::Value* v = k2200::json_find(a, "sum")) k2200::json_get_double(*v, acc_.sum);
        if (const Json::Value* v = k2200::json_find(a, "minimum")) k2200::json_get_double(*v, acc_.minimum);
        if (const Json::Value* v = k2200::json_find(a, "maximum")) k2200::json_get_double(*v, acc_.maximum);
        if (const Json::Value* v = k2200::json_find(a, "num_samples")) k2200::json_get_uint(*v, acc_.num_samples);
    }
    for (Json::ArrayIndex i = 1; i < blocks->size() && i <= 3; ++i) {
        const Json::Value& b = (*blocks)[i];
        if (!b.isObject()) continue;
        Window& w = windows_[i - 1];
        time(b, "begin", w.begin);
        time(b, "end", w.end);
        if (const Json::Value* s = k2200::json_find(b, "samples"); s && s->isArray()) {
            w.records.clear();
            for (const auto& r : *s) {
                auto rec = std::make_shared<LongTermAverage>();
                if (r.isObject()) rec->FromJson(r);
                w.records.push_back(std::move(rec));
            }
        }
        if (const Json::Value* v = k2200::json_find(b, "completed")) k2200::json_get_bool(*v, w.completed);
    }
}

bool LongTermAverager::operator==(const LongTermAverager& o) const {
    if (!(*values_ == *o.values_)) return false;
    const Accumulator& a = acc_;
    const Accumulator& b = o.acc_;
    if (!(a.begin == b.begin && a.end == b.end && a.cnt == b.cnt && same(a.sum, b.sum) && same(a.minimum, b.minimum) &&
          same(a.maximum, b.maximum) && a.completed == b.completed && a.num_samples == b.num_samples))
        return false;
    for (int i = 0; i < 3; ++i) {
        const Window& x = windows_[i];
        const Window& y = o.windows_[i];
        if (x.begin != y.begin || x.end != y.end || x.records.size() != y.records.size() || x.completed != y.completed)
            return false;
        for (size_t k = 0; k < x.records.size(); ++k)
            if (!(*x.records[k] == *y.records[k])) return false;
    }
    return true;
}

// ---- files of the Averaging folder -------------------------------------------------------------

std::string LongTermAverager::StatePath(const std::string& name, int32_t id, int32_t channel,
                                        const std::string& kind) {
    return StatePathIn(AppPaths::AveragingDir(), name, id, channel, kind);
}

std::string LongTermAverager::StatePathIn(const std::string& folder, const std::string& name, int32_t id,
                                          int32_t channel, const std::string& kind) {
    // The point name comes from the measurement set: it must stay one entry
    // of the Averaging folder.
    if (!k2200::is_safe_name(name) || name.find("..") != std::string::npos || !k2200::is_safe_name(kind) ||
        kind.find("..") != std::string::npos) {
        k2200::app_log().Log(0, "LongTermAverager::StatePath: the point name is not a plain file name, no state file");
        return {};
    }
    static std::mutex folderLock;
    {
        std::lock_guard<std::mutex> guard(folderLock);
        k2200::make_dirs(folder);
    }
    char fileName[64];
    std::snprintf(fileName, sizeof fileName, "_id%d_ch%d_", id, channel);
    return k2200::path_join(folder, name + fileName + kind + ".bck");
}

void LongTermAverager::RemoveOldStateFiles(const std::string& keepName) {
    plat::FileTime now = 0;
    k2200::get_system_filetime(now);
    RemoveOldStateFilesIn(AppPaths::AveragingDir(), keepName, now);
}

void LongTermAverager::RemoveOldStateFilesIn(const std::string& folder, const std::string& keepName,
                                             plat::FileTime now) {
    std::vector<k2200::DirEntry> entries;
    if (k2200::list_dir(entries, folder, "*") != k2200::RC_OK) return;
    for (const auto& e : entries) {
        if (e.name.find(keepName) != std::string::npos) continue;
        const bool stateOrLog = (e.name.size() > 4 && (e.name.ends_with(".bck") || e.name.ends_with(".log")));
        if (!stateOrLog) continue;
        const std::string path = k2200::path_join(folder, e.name);
        // Only regular files directly in the folder; a link is never followed.
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const plat::FileTime modified = plat::unix_to_filetime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
        // A file changed now or later has no age yet: it stays.
        if (!(modified < now) || now - modified <= kKeepTicks) continue;
        std::remove(path.c_str());
    }
    ::rmdir(folder.c_str());  // only when empty
}
