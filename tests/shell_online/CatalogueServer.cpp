/*
 * Runs the test catalogue server as a child process and talks to it over loopback HTTP. The
 * constructor spawns the interpreter named by ORV_PYTHON3 with the server script, the sample data
 * and port 0, and reads the port back from the child's first output line. If any step fails,
 * m_port stays 0, which Running reports. Set, Publish, Reset and Log all go through Get to the
 * server's /_control/ paths. Requests counts logged targets by their suffix, and the destructor
 * terminates and reaps the child.
 */
#include "tests/shell_online/CatalogueServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <sstream>

#include "platform/inet/Inet.h"

// Passed to posix_spawn so the child inherits this process's environment.
extern char** environ;

CatalogueServer::CatalogueServer(Announce announce) {
  // The write end becomes the child's stdout. If pipe fails, the object is left with m_pid -1 and
  // m_port 0.
  int out[2];
  if (pipe(out) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // Only the parent keeps the read end, so the child's exit can end the read.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Kept in local strings because argv needs mutable char pointers that must live until
  // posix_spawn returns.
  std::string python = ORV_PYTHON3, script = ORV_CATALOGUE_SERVER, sample = ORV_CATALOGUE_SAMPLE;
  std::string dataFlag = "--data", portFlag = "--port", zero = "0", updateFlag = "--announce-update";
  char* argv[] = {python.data(), script.data(), dataFlag.data(), sample.data(), portFlag.data(), zero.data(),
                  announce == Announce::kUpdate ? updateFlag.data() : nullptr, nullptr};
  // Uses posix_spawn rather than posix_spawnp, so ORV_PYTHON3 has to be a path to the interpreter.
  const int rc = posix_spawn(&m_pid, python.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copy of the write end, so a read returns end of file once the child
  // closes stdout.
  close(out[1]);
  if (rc != 0) {
    // Resets m_pid so the destructor does not signal a process that was never started.
    m_pid = -1;
    close(out[0]);
    return;
  }
  // The first line is "PORT <n>"; give the interpreter a bounded time to say it.
  std::string line;
  char c;
  // Only polls that time out add to waited, so the wait allows up to 600 idle polls of 100 ms.
  // Bytes are read one at a time, so nothing past the first newline is taken.
  for (int waited = 0; waited < 60000 && line.find('\n') == std::string::npos;) {
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) {
      waited += 100;
      continue;
    }
    if (read(out[0], &c, 1) != 1) break;
    line.push_back(c);
  }
  close(out[0]);
  // Only a line starting with "PORT " counts. For "PORT 43117\n", atoi reads 43117 and stops at
  // the newline; any other line leaves m_port at 0.
  if (line.rfind("PORT ", 0) == 0) m_port = std::atoi(line.c_str() + 5);
}

CatalogueServer::~CatalogueServer() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    // Waits for the terminated child so that it is reaped before the object goes away.
    waitpid(m_pid, nullptr, 0);
  }
}

std::string CatalogueServer::DataBase() const {
  return "http://127.0.0.1:" + std::to_string(m_port) + "/mp3web/testjson/";
}

std::string CatalogueServer::ClipBase() const {
  return "http://127.0.0.1:" + std::to_string(m_port) + "/mp3web/mp3key/";
}

std::string CatalogueServer::Get(const std::string& path) {
  CInternetSession session("test");
  std::unique_ptr<CHttpFile> file(
      session.OpenURL(("http://127.0.0.1:" + std::to_string(m_port) + path).c_str()));
  std::string body, line;
  while (file->ReadString(line)) body += line + "\n";
  return body;
}

void CatalogueServer::Set(const std::string& query) { Get("/_control/set?" + query); }
void CatalogueServer::Publish(const std::string& query) { Get("/_control/publish?" + query); }
void CatalogueServer::Reset() { Get("/_control/reset"); }

std::vector<std::string> CatalogueServer::Log() {
  std::vector<std::string> lines;
  std::istringstream in(Get("/_control/log"));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Matches on the end of the target: a name such as "downkey.dat" counts every logged target ending
// in those bytes.
int CatalogueServer::Requests(const std::string& name) {
  int n = 0;
  for (const auto& line : Log()) {
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) ++n;
  }
  return n;
}
