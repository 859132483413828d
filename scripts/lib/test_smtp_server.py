"""The tests' mail server: an SMTP server on a free loopback port that writes every mail it takes
to a folder, one file each, for the tests to read back.

Started by scripts/lib/test-smtp.sh. It writes its port to --port-file once it listens, and ends by
itself when the script that started it (--parent) is gone.

What the tests can ask of it:
- a recipient whose local part starts with "reject" is refused with REJECT_REPLY;
- AUTH succeeds for the user USER with the password PASSWORD and fails for any other (a client that
  does not log in may still send).
Each file starts with X-Envelope-From and X-Envelope-To lines, then the mail as it was received.
"""
import argparse
import asyncio
import os
import sys
import uuid

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

REJECT_REPLY = "550 5.1.1 No such mailbox here"
USER = b"desk"
PASSWORD = b"gate-secret"


class Handler:
    def __init__(self, folder):
        self.folder = folder

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.split("@", 1)[0].lower().startswith("reject"):
            return REJECT_REPLY
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        name = "%s.eml" % uuid.uuid4().hex
        head = "X-Envelope-From: %s\r\nX-Envelope-To: %s\r\n" % (envelope.mail_from, ", ".join(envelope.rcpt_tos))
        temporary = os.path.join(self.folder, "." + name)
        with open(temporary, "wb") as f:
            f.write(head.encode("ascii") + envelope.original_content)
        # Whole or not at all: a test never reads half a mail.
        os.rename(temporary, os.path.join(self.folder, name))
        return "250 2.0.0 Message accepted for delivery"


def authenticate(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword) and auth_data.login == USER and auth_data.password == PASSWORD:
        return AuthResult(success=True)
    return AuthResult(success=False, handled=False)


async def serve(folder, port_file, parent):
    loop = asyncio.get_running_loop()
    handler = Handler(folder)
    server = await loop.create_server(
        lambda: SMTP(handler, authenticator=authenticate, auth_require_tls=False, hostname="frontgate-test"),
        "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(port_file + ".tmp", "w") as f:
        f.write("%d\n" % port)
    os.rename(port_file + ".tmp", port_file)
    while os.getppid() == parent:
        await asyncio.sleep(0.5)
    server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--parent", type=int, required=True)
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    asyncio.run(serve(args.folder, args.port_file, args.parent))


if __name__ == "__main__":
    sys.exit(main())
