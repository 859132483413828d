"""Reads the mails the tests' mail server wrote (scripts/lib/test_smtp_server.py) with Python's own
mail parser, so that the tests check what any mail program would see, not what our writer meant.

Arguments: the mail files. Prints a JSON list, one object per file: envelope_to, from, to, subject
(decoded), body (the text part, decoded, line ends as \\n), and attachments (content type, file name
and the bytes in base64).
"""
import base64
import email
import email.policy
import json
import sys


def read(path):
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    body = message.get_body(preferencelist=("plain",))
    attachments = []
    for part in message.iter_attachments():
        attachments.append({
            "content_type": part.get_content_type(),
            "filename": part.get_filename(),
            "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
        })
    return {
        "envelope_to": str(message["X-Envelope-To"]),
        "from": str(message["From"]),
        "to": str(message["To"]),
        "subject": str(message["Subject"]),
        "body": body.get_content().replace("\r\n", "\n") if body is not None else None,
        "attachments": attachments,
    }


if __name__ == "__main__":
    json.dump([read(p) for p in sys.argv[1:]], sys.stdout)
