"""A loop that serves a test from a thread of its own, such as the far end of a device or a link."""

import threading


class Worker:
    """Runs the subclass's `_run` on a thread from `_start` on. `_run` loops while `_running` and returns soon after it
    turns false; `_stop` waits for that."""

    _running = False

    def __enter__(self):
        return self

    def _start(self):
        self._running = True
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _stop(self):
        """False when the loop was not running."""
        if not self._running:
            return False
        self._running = False
        self._thread.join()
        return True

    def _run(self):
        raise NotImplementedError


class Background(Worker):
    """A worker for the scope of a `with`: it starts on entering and stops on leaving."""

    def __enter__(self):
        self._start()
        return self

    def __exit__(self, *_):
        self._stop()
