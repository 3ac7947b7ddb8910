#!/usr/bin/env python3
"""Local catalogue server: publishes a sample catalogue on 127.0.0.1 only.

  server.py --data FOLDER [--port N] [--log FILE] [--withhold-binary] [--missing NAME,...]
            [--drop NAME,...] [--trickle NAME,...] [--garble NAME,...] [--cp936] [--endless]
            [--announce-update]

The sample catalogue is made in FOLDER first when it is not there yet.
--port 0 (the default) picks a free port; the first line printed is "PORT <n>".
The switches can also be changed while it runs:
GET /_control/set?withhold=1&missing=..&drop=..&trickle=..&garble=..&cp936=1&unsigned=1&tamper=1&endless=1&update=1,
GET /_control/publish?archive=PATH&version=N[&mode=M&picture=ID&database=URL&clipbase=URL] announces
another update archive (and turns the update's announcement on), GET /_control/log lists the requests served so far, GET /_control/reset
forgets them.
"""

import argparse
import hashlib
import json
import os
import socket
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "announce-sign"))
import announce_sign  # noqa: E402

DATA_PREFIX = "/mp3web/testjson/"
CLIP_PREFIX = "/mp3web/mp3key/"
UPDATE_PREFIX = "/mp3web/update/"
PICTURE_PREFIX = "/user/adpic/"
ANNOUNCEMENT = "announce.json"
ARCHIVE = "softup.rar"
BINARY = ("downdict.dat", "downkey.dat", "downad.dat")
PAGES = ("dict_json.asp", "key_json.asp", "phr_json.asp", "mp3key_json.asp", "mp3phr_json.asp")
NOT_FOUND_PAGE = (
    '<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" '
    '"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">\r\n'
    "<html><head><title>404 - Not Found</title></head>\r\n"
    "<body><h3>HTTP Error 404.0 - Not Found</h3>"
    "<p>The resource you are looking for has been removed, had its name changed, "
    "or is temporarily unavailable.</p></body></html>\r\n").encode("ascii")


class State:
    def __init__(self, args, port):
        self.lock = threading.Lock()
        self.log = []
        self.log_file = open(args.log, "a", encoding="utf-8") if args.log else None
        self.withhold = args.withhold_binary
        self.missing = set(filter(None, args.missing.split(",")))
        self.drop = set(filter(None, args.drop.split(",")))
        self.trickle = set(filter(None, args.trickle.split(",")))
        self.garble = set(filter(None, args.garble.split(",")))
        self.cp936 = args.cp936
        self.endless = args.endless
        # Without the switch the announcement names only the picture: a program without the sample's
        # key would otherwise be offered an update it cannot verify.
        self.offer_update = args.announce_update
        self.data = os.path.join(args.data, "data")
        self.clips = os.path.join(args.data, "clips")
        with open(os.path.join(self.data, "mp3ad_pages.json"), encoding="utf-8") as f:
            self.ad_pages = json.load(f)
        self.port = port
        self.pictures = os.path.join(args.data, "pictures")
        update = os.path.join(args.data, "update")
        self.key = announce_sign.load_key(os.path.join(update, "announce-key.pem"))
        self.unsigned = False
        self.tamper = False
        with open(os.path.join(update, "values.json"), encoding="utf-8") as f:
            self.publish(os.path.join(update, ARCHIVE), json.load(f))

    def publish(self, archive_path, values):
        """Announces the archive with the values, at this server's address and with its digest."""
        with open(archive_path, "rb") as f:
            archive = f.read()
        values = dict(values, archiveUrl="http://127.0.0.1:%d%s%s" % (self.port, UPDATE_PREFIX, ARCHIVE),
                      archiveSha256=hashlib.sha256(archive).hexdigest())
        with self.lock:
            self.archive, self.values = archive, values

    def announcement(self):
        with self.lock:
            values = self.values
            if not self.offer_update:
                values = {"latestVersion": 0, "pictureId": values.get("pictureId", "")}
            return announce_sign.announcement(values, None if self.unsigned else self.key)

    def archive_body(self):
        with self.lock:
            if not self.tamper or not self.archive:
                return self.archive
            # Same length, one byte changed: only the digest can tell.
            return self.archive[:-1] + bytes([self.archive[-1] ^ 0xFF])

    def record(self, line):
        with self.lock:
            self.log.append(line)
            if self.log_file:
                self.log_file.write(line + "\n")
                self.log_file.flush()


class Handler(BaseHTTPRequestHandler):
    server_version = "CatalogueServer/1"
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urlsplit(self.path)
        state = self.server.state
        if url.path.startswith("/_control/"):
            return self.control(url)
        state.record(self.path)
        name = url.path.rsplit("/", 1)[-1]
        if name in state.missing or (state.withhold and name in BINARY):
            return self.reply(404, NOT_FOUND_PAGE, "text/html")
        if url.path.startswith(DATA_PREFIX) and "/" not in url.path[len(DATA_PREFIX):]:
            return self.data(name, parse_qs(url.query))
        if url.path.startswith(CLIP_PREFIX) and name in os.listdir(state.clips):
            with open(os.path.join(state.clips, name), "rb") as f:
                return self.reply(200, f.read(), "application/octet-stream", name)
        if url.path == UPDATE_PREFIX + ARCHIVE:
            return self.reply(200, state.archive_body(), "application/octet-stream", name)
        if url.path.startswith(PICTURE_PREFIX) and name in os.listdir(state.pictures):
            with open(os.path.join(state.pictures, name), "rb") as f:
                return self.reply(200, f.read(), "image/jpeg", name)
        return self.reply(404, NOT_FOUND_PAGE, "text/html")

    def data(self, name, query):
        state = self.server.state
        if name in BINARY:
            with open(os.path.join(state.data, name), "rb") as f:
                return self.reply(200, f.read(), "application/octet-stream", name)
        if name in PAGES:
            with open(os.path.join(state.data, name + ".json"), encoding="utf-8") as f:
                return self.text(json.load(f), name)
        if name == ANNOUNCEMENT:
            return self.reply(200, state.announcement(), "application/json", name)
        if name == "mp3ad_json.asp":
            pages = state.ad_pages.get(query.get("record_id", [""])[0], [])
            try:
                page = int(query.get("page_id", ["0"])[0])
            except ValueError:
                page = 0
            if state.endless and pages and page > len(pages):
                page = len(pages)
            entries = pages[page - 1] if 1 <= page <= len(pages) else []
            return self.text({"admp3info": entries}, name)
        return self.reply(404, NOT_FOUND_PAGE, "text/html")

    def text(self, doc, name):
        body = json.dumps(doc, ensure_ascii=False, indent=1)
        if self.server.state.cp936:
            return self.reply(200, body.encode("gb18030"), "text/html; charset=gb2312", name)
        return self.reply(200, body.encode("utf-8"), "text/html; charset=utf-8", name)

    def reply(self, status, body, content_type, name=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        if name and name in self.server.state.garble:
            # Whole and of the right length, but its leading type word is no file type at all.
            body = b"\xff" * min(4, len(body)) + body[4:]
        if name and name in self.server.state.drop:
            # Announce the whole body, send half of it, and hang up.
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if name and name in self.server.state.trickle:
            # A byte every half second, as a stalled line would deliver it.
            try:
                for i in range(len(body)):
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    time.sleep(0.5)
            except OSError:
                pass
            return
        self.wfile.write(body)

    def control(self, url):
        state = self.server.state
        query = parse_qs(url.query)
        if url.path == "/_control/log":
            with state.lock:
                body = "".join(line + "\n" for line in state.log)
            return self.reply(200, body.encode("utf-8"), "text/plain")
        if url.path == "/_control/reset":
            with state.lock:
                state.log.clear()
            return self.reply(200, b"ok\n", "text/plain")
        if url.path == "/_control/set":
            with state.lock:
                if "withhold" in query:
                    state.withhold = query["withhold"][0] == "1"
                if "cp936" in query:
                    state.cp936 = query["cp936"][0] == "1"
                if "unsigned" in query:
                    state.unsigned = query["unsigned"][0] == "1"
                if "tamper" in query:
                    state.tamper = query["tamper"][0] == "1"
                if "endless" in query:
                    state.endless = query["endless"][0] == "1"
                if "update" in query:
                    state.offer_update = query["update"][0] == "1"
                if "missing" in query or url.query.find("missing=") >= 0:
                    state.missing = set(filter(None, query.get("missing", [""])[0].split(",")))
                if "drop" in query or url.query.find("drop=") >= 0:
                    state.drop = set(filter(None, query.get("drop", [""])[0].split(",")))
                if "trickle" in query or url.query.find("trickle=") >= 0:
                    state.trickle = set(filter(None, query.get("trickle", [""])[0].split(",")))
                if "garble" in query or url.query.find("garble=") >= 0:
                    state.garble = set(filter(None, query.get("garble", [""])[0].split(",")))
            return self.reply(200, b"ok\n", "text/plain")
        if url.path == "/_control/publish":
            one = lambda k, default="": query.get(k, [default])[0]
            values = {"latestVersion": int(one("version", "0")), "updateMode": int(one("mode", "0")),
                      "pictureId": one("picture"), "dataBaseUrl": one("database"), "clipBaseUrl": one("clipbase")}
            state.publish(one("archive"), values)
            with state.lock:
                state.offer_update = True
            return self.reply(200, b"ok\n", "text/plain")
        return self.reply(404, NOT_FOUND_PAGE, "text/html")


def main():
    parser = argparse.ArgumentParser(description="Local catalogue server (127.0.0.1 only)")
    parser.add_argument("--data", required=True, help="folder made by make_sample.py")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log", help="append each request line to this file")
    parser.add_argument("--withhold-binary", action="store_true", help="answer the .dat files with a 404 page")
    parser.add_argument("--missing", default="", help="names answered with a 404 page")
    parser.add_argument("--drop", default="", help="names whose body is cut off halfway")
    parser.add_argument("--trickle", default="", help="names whose body comes a byte every half second")
    parser.add_argument("--garble", default="", help="names whose first four bytes are replaced by 0xFF")
    parser.add_argument("--cp936", action="store_true", help="JSON pages in code page 936 (local test mode)")
    parser.add_argument("--endless", action="store_true",
                        help="catalogue pages past the last repeat it, so no page is ever empty")
    parser.add_argument("--announce-update", action="store_true",
                        help="the announcement offers the sample update (version 9), signed with the sample key")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.data, "summary.json")):
        import make_sample
        make_sample.build(args.data)
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.state = State(args, server.server_address[1])
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
