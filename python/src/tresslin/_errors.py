"""The refusal and the warnings of the tresslin package."""

from __future__ import annotations


class EncodeError(ValueError):
    """A label the component refused to make.

    ``setting`` is the snake_case name of the setting at fault (``"data"``,
    ``"symbology"``, ``"module_width"``, ...; ``"format"`` for an unknown
    picture format), empty when no one setting caused the refusal. ``rule``
    is the rule it broke (``"out of range"``, ``"empty"``, ...), empty
    likewise. ``str(error)`` is the component's message without its
    ``error:`` prefix.
    """

    def __init__(self, message: str, setting: str = "", rule: str = "") -> None:
        super().__init__(message)
        self.setting = setting
        self.rule = rule

    def __reduce__(self):
        # Whole across processes (Dask, Celery, multiprocessing), not the
        # message alone.
        return type(self), (str(self), self.setting, self.rule)


class TresslinWarning(UserWarning):
    """Something the component drew otherwise than asked; the base of the two below."""


class SubstitutionWarning(TresslinWarning):
    """With ``lenient=True``: the component drew something in place of what
    was asked (another symbology for a number outside the table, ...)."""


class SettingWarning(TresslinWarning):
    """A setting the symbology ignores or overrides (the border of ITF-14,
    a QR Code setting given to Code 128, ...); the message names it."""
