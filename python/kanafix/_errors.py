"""The one exception of the module."""


class KanafixError(Exception):
    """A repair or a report that failed.

    ``message`` is the library's or the tool's one-line message, ``path`` the
    input file concerned (or None), and ``report`` the tool's report of the
    file when there is one (or None).
    """

    def __init__(self, message, path=None, report=None):
        super().__init__(message)
        self.message = message
        self.path = path
        self.report = report
