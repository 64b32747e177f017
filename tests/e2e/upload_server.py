#!/usr/bin/env python3
"""A local stand-in for the crash report receiver: records each POST (path, form
fields, file size and first bytes) and answers with a fixed reply.

usage: upload_server.py PORT_FILE RECORD_FILE REPLY
"""
import email.parser
import http.server
import json
import sys

port_file, record_file, reply = sys.argv[1], sys.argv[2], sys.argv[3].encode()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        head = "Content-Type: %s\r\n\r\n" % self.headers.get("Content-Type", "")
        message = email.parser.BytesParser().parsebytes(head.encode() + body)
        fields = []
        if message.is_multipart():
            for part in message.get_payload():
                data = part.get_payload(decode=True) or b""
                fields.append({
                    "name": part.get_param("name", header="content-disposition"),
                    "filename": part.get_filename(),
                    "size": len(data),
                    "magic": data[:2].decode("latin-1"),
                })
        with open(record_file, "a") as out:
            out.write(json.dumps({"path": self.path, "fields": fields}) + "\n")
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w") as out:
    out.write(str(server.server_address[1]))
import os
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
