/*
 * Fetches from a small HTTP server on the loopback address and checks how each transfer ends: with
 * its body, with an error text, or cancelled. Get starts a transfer and Poll moves it on, so the
 * tests poll in a loop, directly or through an engine tick, until IsDone. The server is told per
 * path what to answer and how to misbehave, while HttpSettings sets the caps and timeouts that
 * must catch it. Most tests also check in_flight, since a finished transfer must give back its
 * slot.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/time/time.h"
#include "tests/support/loopback_http_server.h"

namespace {

using engine::net::HttpClient;
using engine::net::HttpSettings;
using engine::net::HttpTransfer;
using testing_support::LoopbackHttpServer;
using Mode = LoopbackHttpServer::Mode;

// Polls until the transfer is done or `limit` of real time has passed.
void PollUntilDone(HttpClient& client, const HttpTransfer& transfer,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  // The steady clock keeps the limit true when the system time is changed. Running out of time is
  // no failure here, so callers check IsDone or the result themselves.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!transfer.IsDone() && std::chrono::steady_clock::now() < end) {
    client.Poll();
    // Gives the server time to send and keeps the loop from using a whole core.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

TEST(HttpClientTest, ABodyArrivesWholeWithItsSizeAndFullProgress) {
  LoopbackHttpServer server;
  const std::string body(100000, 'x');
  server.Set("/big.json", body);
  HttpClient client;
  auto transfer = client.Get(server.url() + "/big.json?file=-1");
  EXPECT_FALSE(transfer->IsDone()) << "a GET never finishes inside the call that starts it";
  PollUntilDone(client, *transfer);
  ASSERT_TRUE(transfer->IsDone());
  EXPECT_EQ(transfer->error(), "");
  EXPECT_EQ(transfer->status(), 200);
  EXPECT_EQ(transfer->size(), body.size());
  EXPECT_EQ(transfer->body(), body);
  EXPECT_FLOAT_EQ(transfer->progress(), 1.0F);
  EXPECT_EQ(client.in_flight(), 0U);
  // One request, with its query string intact, although the server was given the path alone.
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/big.json?file=-1"});
}

// Every way a transfer can fail ends it with an error text, an empty body
// and a free slot.
struct FaultCase {
  const char* name;
  LoopbackHttpServer::Response response;
  HttpSettings settings;
  // Only a piece, so the test does not depend on the full wording.
  const char* error_has;  // a piece of the error text
};

class HttpFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HttpFaultTest, EndsWithAnErrorAndFreesTheSlot) {
  const FaultCase& c = GetParam();
  LoopbackHttpServer server;
  server.Set("/file", c.response);
  HttpClient client(c.settings);
  auto transfer = client.Get(server.url() + "/file");
  PollUntilDone(client, *transfer);
  ASSERT_TRUE(transfer->IsDone());
  EXPECT_NE(transfer->error().find(c.error_has), std::string::npos) << transfer->error();
  EXPECT_TRUE(transfer->body().empty());
  EXPECT_EQ(client.in_flight(), 0U);
}

// Changes the cap alone and leaves the other settings at their defaults, so the cap is what ends
// the transfer.
HttpSettings Cap(std::int64_t bytes) {
  HttpSettings s;
  s.max_body_bytes = bytes;
  return s;
}
HttpSettings Stall(long seconds) {
  HttpSettings s;
  s.stall_timeout_seconds = seconds;
  return s;
}

// A byte now and then never stalls; the rate over the window or the deadline ends it.
HttpSettings Trickle(std::int64_t min_rate, long deadline) {
  HttpSettings s;
  // The timeout is as short as in the stall cases, yet steady single bytes must not trip it.
  s.stall_timeout_seconds = 1;
  s.min_bytes_per_second = min_rate;
  s.deadline_seconds = deadline;
  return s;
}

// The two trickle cases fail for different reasons. A byte every 50 ms is 20 a second, under the
// floor of 100. A byte every 10 ms would need 50 s for 5000 bytes, but the floor is 0 there, so
// only the deadline of 2 s can end it. The lambda at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Faults, HttpFaultTest,
    ::testing::Values(
        FaultCase{"NotFound", {404, "no such file", Mode::Normal, 0}, {}, "404"},
        FaultCase{"ServerError", {500, "oops", Mode::Normal, 0}, {}, "500"},
        FaultCase{"CutShort", {200, std::string(5000, 'a'), Mode::CutShort, 1000}, {}, "transfer closed"},
        FaultCase{"StallMidBody", {200, std::string(5000, 'a'), Mode::StallAfterHead, 100}, Stall(1), "stalled"},
        FaultCase{"StallBeforeBody", {200, "late", Mode::StallAfterHead, 0}, Stall(1), "stalled"},
        FaultCase{"AnnouncedTooBig", {200, std::string(5000, 'a'), Mode::Normal, 0}, Cap(1000), "larger than the cap"},
        FaultCase{
            "UnannouncedTooBig", {200, std::string(50000, 'a'), Mode::NoLength, 0}, Cap(1000), "larger than the cap"},
        FaultCase{"TrickleBelowTheRate", {200, std::string(5000, 'a'), Mode::Trickle, 50}, Trickle(100, 60),
                  "too slow"},
        FaultCase{"TricklePastTheDeadline", {200, std::string(5000, 'a'), Mode::Trickle, 10}, Trickle(0, 2),
                  "over the deadline"}),
    [](const auto& info) { return std::string(info.param.name); });

// Slow but above the rate in every window: it arrives whole. A byte every
// 5 ms is 200 a second; the floor sits ten times below that, since a loaded
// machine (a sanitizer build beside other tests) was seen to deliver at a
// quarter of the server's pace.
TEST(HttpClientTest, ASlowTransferAboveTheRateFinishes) {
  LoopbackHttpServer server;
  // 300 bytes at 5 ms each take at least 1.5 s, longer than the one-second stall timeout, so the
  // transfer outlives it by keeping its pace.
  const std::string body(300, 'a');
  server.Set("/file", LoopbackHttpServer::Response{200, body, Mode::Trickle, 5});
  HttpClient client(Trickle(20, 60));
  auto transfer = client.Get(server.url() + "/file");
  PollUntilDone(client, *transfer);
  EXPECT_EQ(transfer->error(), "");
  EXPECT_EQ(transfer->body(), body);
}

TEST(HttpClientTest, ABodyOfExactlyTheCapIsKept) {
  LoopbackHttpServer server;
  // The length is not announced, so the cap has to be applied to the bytes as they arrive; 1000 of
  // 1000 is still allowed.
  server.Set("/file", LoopbackHttpServer::Response{200, std::string(1000, 'a'), Mode::NoLength, 0});
  HttpClient client(Cap(1000));
  auto transfer = client.Get(server.url() + "/file");
  PollUntilDone(client, *transfer);
  EXPECT_EQ(transfer->error(), "");
  EXPECT_EQ(transfer->size(), 1000U);
}

TEST(HttpClientTest, ARefusedConnectionIsAnErrorWithoutAStatus) {
  const testing_support::RefusingPort nobody;
  HttpClient client;
  auto transfer = client.Get(nobody.url() + "/x");
  PollUntilDone(client, *transfer);
  ASSERT_TRUE(transfer->IsDone());
  EXPECT_FALSE(transfer->error().empty());
  // No server answered, so the text must not look like an HTTP status error.
  EXPECT_EQ(transfer->error().find("404"), std::string::npos) << transfer->error();
  EXPECT_EQ(client.in_flight(), 0U);
}

TEST(HttpClientTest, OnlyHttpUrlsAreFetched) {
  HttpClient client;
  // The empty string and the bare path have no scheme at all and are refused in the same way.
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "/lanterns/update_info.xml"}) {
    auto transfer = client.Get(url);
    // Already done without a Poll: a refused address fails inside Get, unlike a real request.
    EXPECT_TRUE(transfer->IsDone()) << url;
    EXPECT_NE(transfer->error().find("Unsupported protocol"), std::string::npos) << url;
    EXPECT_TRUE(transfer->body().empty());
  }
  EXPECT_EQ(client.in_flight(), 0U);
}

TEST(HttpClientTest, DisposingARunningTransferFreesItsSlot) {
  LoopbackHttpServer server;
  server.Set("/stall", LoopbackHttpServer::Response{200, "x", Mode::StallAfterHead, 0});
  HttpClient client;
  auto transfer = client.Get(server.url() + "/stall");
  // Enough polls to get the transfer going; the server holds the body back, so it cannot finish by
  // itself.
  for (int i = 0; i < 20; ++i) client.Poll();
  EXPECT_EQ(client.in_flight(), 1U);
  EXPECT_TRUE(engine::net::AnyTransferInFlight());
  transfer->Dispose();
  // Dispose takes effect at once, with no Poll in between, and the slot is free by the time it
  // returns.
  EXPECT_TRUE(transfer->IsDone());
  EXPECT_EQ(transfer->error(), "cancelled");
  EXPECT_EQ(client.in_flight(), 0U);
  EXPECT_FALSE(engine::net::AnyTransferInFlight());
}

TEST(HttpClientTest, DroppingTheClientEndsItsTransfers) {
  LoopbackHttpServer server;
  server.Set("/stall", LoopbackHttpServer::Response{200, "x", Mode::StallAfterHead, 0});
  // Declared outside the block so that the transfer outlives its client and can still be asked how
  // it ended.
  std::shared_ptr<HttpTransfer> transfer;
  {
    HttpClient client;
    transfer = client.Get(server.url() + "/stall");
    client.Poll();
    EXPECT_EQ(HttpClient::Current(), &client);
  }
  EXPECT_EQ(HttpClient::Current(), nullptr);
  EXPECT_TRUE(transfer->IsDone());
  EXPECT_NE(transfer->error().find("cancelled"), std::string::npos);
}

// An empty component, there because a routine is started on one.
class Host final : public engine::Component {
  MARBLE_COMPONENT(Host)
};

// The shared pointer is taken by value, so the suspended routine keeps the transfer alive.
// resumed_at is a plain pointer, and its target must outlive the routine.
engine::Routine Fetch(std::shared_ptr<HttpTransfer> transfer, std::uint64_t* resumed_at) {
  const engine::WaitTransfer arrived{transfer};
  co_await arrived;
  *resumed_at = engine::Time::Frame();
}

TEST(HttpClientTest, ARoutineGoesOnInTheTickWhosePollEndedItsTransfer) {
  LoopbackHttpServer server;
  server.Set("/a", "hello");
  engine::Engine engine;
  // The engine owns the client and polls it in the Routines phase, so this test never calls Poll
  // itself.
  HttpClient& client = engine.OwnSystem(engine::Phase::Routines, std::make_unique<HttpClient>());
  Host& host = engine.scene().CreateNode("Host").AddComponent<Host>();
  auto transfer = client.Get(server.url() + "/a");
  std::uint64_t resumed_at = 0;
  host.StartRoutine(Fetch(transfer, &resumed_at));
  std::uint64_t done_at = 0;
  // 0 stands for "not yet" in both frame numbers. The count bounds the wait to 2000 ticks, at
  // least 2 s with the sleep below.
  for (int i = 0; i < 2000 && resumed_at == 0; ++i) {
    engine.Tick();
    // Read between two ticks, so it notes the frame of the tick that has just ended the transfer.
    if (transfer->IsDone() && done_at == 0) done_at = engine::Time::Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(transfer->body(), "hello");
  // Without this check two zeros, from a transfer that never ended, would pass as equal below.
  EXPECT_NE(resumed_at, 0U);
  EXPECT_EQ(resumed_at, done_at);
}

}  // namespace
