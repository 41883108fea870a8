// The street database against street files, measured in the same run on a PostgreSQL server with PostGIS
// of the benchmark's own (scripts/pg-test-server, in a scratch folder):
//   publishing and fetching a demo street against writing and reading its file, and the share of the
//   publishing that the kinds' layer fields take;
//   the whole city's roadway area (100 streets) by one PostGIS query against opening every file and summing.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pqxx/pqxx>
#include <stdexcept>

#include "BenchStreets.h"
#include "database/StreetDatabase.h"
#include "database/StreetRows.h"
#include "items/AreaItems.h"

using namespace ulitsa;
using namespace ulitsa::bench;
namespace fs = std::filesystem;

namespace {

// About 10^4 and 10^5 items.
void Sizes(benchmark::internal::Benchmark* b) { b->Arg(60000)->Arg(600000); }
constexpr int kCityStreets = 100, kCityStreetPoints = 60000;

std::string Script(const std::string& args) {
  const std::string command = std::string(ULITSA_SOURCE_DIR) + "/scripts/pg-test-server " + args;
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  if (!p || pclose(p) != 0) throw std::runtime_error("pg-test-server " + args + " failed");
  return out;
}

struct TServer {
  std::string Dir;
  TServer() {
    char tmpl[] = "/tmp/ulitsa-pg-bench-XXXXXX";
    if (!mkdtemp(tmpl)) throw std::runtime_error("no scratch folder");
    Dir = tmpl;
    Script("start " + Dir);
    pqxx::connection admin(Connection("postgres"));
    pqxx::nontransaction(admin).exec("CREATE DATABASE bench TEMPLATE streets_template");
    TStreetDatabase(Connection("bench")).Init();
  }
  ~TServer() {
    try {
      Script("stop " + Dir);
    } catch (...) {}
  }
  std::string Connection(const std::string& db) const {
    return "host=" + Dir + "/sock port=5432 user=ulitsa_admin dbname=" + db;
  }
};

TServer& Server() {
  static TServer server;
  return server;
}

fs::path FileOf(int points) {
  const fs::path path = fs::temp_directory_path() /
                        ("ulitsa-dbbench-" + std::to_string(getpid()) + "-" + std::to_string(points) + ".pdr");
  if (!fs::exists(path)) WriteFileAtomic(path, DemoFileOf(points));
  return path;
}

void BM_FileWriteAndRead(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  TStreetStructure& street = DemoStreetOf(points);
  const fs::path path = FileOf(points);
  for (auto _ : state) {
    WriteFileAtomic(path, street.SaveToBytes());
    TStreetStructure back;
    TReadStream in = TReadStream::FromFile(path);
    back.LoadFromStream(in);
    benchmark::DoNotOptimize(back.ItemCount());
  }
  state.counters["items"] = static_cast<double>(street.ItemCount());
}
BENCHMARK(BM_FileWriteAndRead)->Apply(Sizes)->Unit(benchmark::kMillisecond);

void BM_DbPublishAndFetch(benchmark::State& state) {
  const int points = static_cast<int>(state.range(0));
  TStreetStructure& street = DemoStreetOf(points);
  TStreetDatabase db(Server().Connection("bench"));
  static int n = 0;  // a fresh name for every publication, across the benchmark's runs
  for (auto _ : state) {
    const std::string name = "publish " + std::to_string(points) + " " + std::to_string(n++);
    db.Publish(street, name);
    const std::vector<uint8_t> bytes = db.Fetch(name);
    TStreetStructure back;
    TReadStream in(bytes.data(), bytes.size());
    back.LoadFromStream(in);
    benchmark::DoNotOptimize(back.ItemCount());
  }
  state.counters["items"] = static_cast<double>(street.ItemCount());
}
BENCHMARK(BM_DbPublishAndFetch)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The part of publishing that the kinds' layer fields add: every kind's report over its items.
void BM_DbKindFields(benchmark::State& state) {
  TStreetStructure& street = DemoStreetOf(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(KindFields(street).size());
  state.counters["items"] = static_cast<double>(street.ItemCount());
}
BENCHMARK(BM_DbKindFields)->Apply(Sizes)->Unit(benchmark::kMillisecond);

// The city: kCityStreets demo streets of their own seeds, as files and in the database (made once).
const std::vector<fs::path>& City() {
  static std::vector<fs::path> files;
  if (!files.empty()) return files;
  TStreetDatabase db(Server().Connection("bench"));
  for (int i = 0; i < kCityStreets; ++i) {
    TStreetStructure street;
    MakeDemoStreet(street, kCityStreetPoints, static_cast<uint64_t>(100 + i));
    const fs::path path = fs::temp_directory_path() /
                          ("ulitsa-dbbench-" + std::to_string(getpid()) + "-city-" + std::to_string(i) + ".pdr");
    WriteFileAtomic(path, street.SaveToBytes());
    db.Publish(street, "city " + std::to_string(i));
    files.push_back(path);
  }
  return files;
}

void BM_CityRoadwayAreaFromFiles(benchmark::State& state) {
  const std::vector<fs::path>& files = City();
  for (auto _ : state) {
    double area = 0;
    for (const fs::path& path : files) {
      TStreetStructure street;
      TReadStream in = TReadStream::FromFile(path);
      street.LoadFromStream(in);
      for (TAbstractItem* it : street.ItemList(TRoadWayItem::kTag).All())
        area += static_cast<TRoadWayItem*>(it)->Area();
    }
    benchmark::DoNotOptimize(area);
  }
}
BENCHMARK(BM_CityRoadwayAreaFromFiles)->Unit(benchmark::kMillisecond);

void BM_CityRoadwayAreaByQuery(benchmark::State& state) {
  City();
  pqxx::connection c(Server().Connection("bench"));
  for (auto _ : state) {
    pqxx::nontransaction n(c);
    benchmark::DoNotOptimize(n.exec("SELECT sum(ST_Area(r.geom)) FROM ulitsa.k_roadway r JOIN ulitsa.streets s"
                                    " ON s.id = r.street WHERE s.name LIKE 'city %'")[0][0]
                                 .as<double>());
  }
}
BENCHMARK(BM_CityRoadwayAreaByQuery)->Unit(benchmark::kMillisecond);

struct TCleanUp {
  ~TCleanUp() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::temp_directory_path(), ec))
      if (e.path().filename().string().rfind("ulitsa-dbbench-" + std::to_string(getpid()) + "-", 0) == 0)
        fs::remove(e.path(), ec);
  }
} CleanUp;

}  // namespace
