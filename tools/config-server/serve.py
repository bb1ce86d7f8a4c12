#!/usr/bin/env python3
"""A local configuration server for trying the game's remote configuration.

Serves the documents of ads2018/ (or --docs DIR/ads2018/) on 127.0.0.1 and draws the pictures they
link to (images/*.png), so a player or tester can see the house advertisement, the more-games strip
and the changed advertisement rules without any outside server:

    tools/config-server/serve.py --port 8080 &
    build/release/dinostomp --config-url http://127.0.0.1:8080/

Links in the documents written as http://127.0.0.1:8080 are rewritten to the address the server
really listens on. Edit the XML files and restart the game to try other values; a document the game
refuses leaves a "config:" line in its log and the built-in defaults in force.
"""
import argparse
import http.server
import os
import struct
import sys
import zlib

SAMPLE_BASE = "http://127.0.0.1:8080"


def png(width, height, pixel):
    """A PNG of width x height whose RGB pixel at (x, y) is pixel(x, y)."""
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


def picture(name):
    """A poster per picture name, 512 x 256: a sky in the name's colour, a sun, hills and a dinosaur."""
    seed = zlib.crc32(name.encode())
    tint = ((seed >> 16) & 0xFF, (seed >> 8) & 0xFF, seed & 0xFF)
    width, height = 512, 256
    sun = (110 + seed % 280, 70)
    # The dinosaur as ellipses: (centre x, centre y, radius x, radius y).
    dino = [(300, 170, 70, 34), (365, 120, 16, 50), (385, 78, 30, 16), (220, 180, 70, 10),
            (270, 205, 12, 30), (330, 205, 12, 30)]

    def inside(x, y, shape):
        cx, cy, rx, ry = shape
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0

    def pixel(x, y):
        if any(inside(x, y, e) for e in dino):
            return (30, 40, 30)
        if y > 200 - 18 * ((x % 170) / 170.0) * (1 - (x % 170) / 170.0) * 4:
            return (60, 140 + (x * 7 + y) % 20, 60)
        if (x - sun[0]) ** 2 + (y - sun[1]) ** 2 < 30 ** 2:
            return (255, 230, 120)
        t = y / height
        return tuple(int(c * (1 - t) + w * t) for c, w in zip((tint[0] // 2 + 60, tint[1] // 2 + 80, 220), (250, 170, 90)))

    return png(width, height, pixel)


def make_handler(docs, base_of):
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            path = self.path.split("?", 1)[0]
            if path.startswith("/ads2018/") and path.endswith(".xml") and "/" not in path[len("/ads2018/"):]:
                name = os.path.basename(path)
                file = os.path.join(docs, "ads2018", name)
                if not os.path.isfile(file):
                    return self.answer(404, b"no such document\n", "text/plain")
                with open(file, "rb") as f:
                    text = f.read().replace(SAMPLE_BASE.encode(), base_of(self).encode())
                return self.answer(200, text, "application/xml")
            if path.startswith("/images/") and path.endswith(".png"):
                return self.answer(200, picture(os.path.basename(path)), "image/png")
            return self.answer(404, b"not found\n", "text/plain")

        def answer(self, status, body, kind):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, fmt, *args):
            sys.stderr.write("config-server: " + (fmt % args) + "\n")

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080, help="port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--docs", default=os.path.dirname(os.path.abspath(__file__)),
                        help="folder holding ads2018/ (default: the samples beside this script)")
    args = parser.parse_args()
    server = None

    def base_of(_handler):
        return "http://127.0.0.1:%d" % server.server_address[1]

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(args.docs, base_of))
    print("config-server: serving %s on %s/ (Ctrl+C stops)" % (os.path.join(args.docs, "ads2018"), base_of(None)),
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
