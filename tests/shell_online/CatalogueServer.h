// The local catalogue server run as a child process on a free loopback port.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

class CatalogueServer {
 public:
  // What announce.json offers: by default the picture only, as a first start meets the sample.
  enum class Announce { kPictureOnly, kUpdate };

  explicit CatalogueServer(Announce announce = Announce::kPictureOnly);
  ~CatalogueServer();
  CatalogueServer(const CatalogueServer&) = delete;
  CatalogueServer& operator=(const CatalogueServer&) = delete;

  bool Running() const { return m_port > 0; }
  int Port() const { return m_port; }
  std::string DataBase() const;  // ".../mp3web/testjson/"
  std::string ClipBase() const;  // ".../mp3web/mp3key/"
  // Changes switches, e.g. "withhold=1&drop=downkey.dat".
  void Set(const std::string& query);
  // Announces another update, e.g. "archive=/tmp/a.zip&version=9".
  void Publish(const std::string& query);
  // Request targets served since the last Reset.
  std::vector<std::string> Log();
  void Reset();
  // Count of logged requests whose target ends with name.
  int Requests(const std::string& name);

 private:
  std::string Get(const std::string& path);

  pid_t m_pid = -1;
  int m_port = 0;
};
