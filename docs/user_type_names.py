"""A Griffe extension for the reference pages (mkdocs.yml names it in mkdocstrings' options): the
types of the model classes' attributes and methods written as a user writes them.

The stubs spell every type with its module (``builtins.str``, ``typing.Optional[builtins.float]``),
and a model page's heading shows the type as the stub spells it: the headings of attributes and
methods render the annotation's text, not the cross-referenced names of a separate signature
(which the namespace pages use). Here each such annotation becomes that text without the
``builtins.`` and ``typing.`` prefixes (``str``, ``Optional[float]``, ``dict[str, Any]``);
other modules' names stay as a user writes them after ``import datetime`` (``datetime.date``).
The stubs are left as they are.
"""

from __future__ import annotations

import re
from typing import Any

import griffe

_PREFIX = re.compile(r"\b(?:builtins|typing)\.")


def user_names(annotation: Any) -> Any:
    return None if annotation is None else _PREFIX.sub("", str(annotation))


def _classes(module: griffe.Module):
    for member in module.members.values():
        if member.is_alias:
            continue
        if member.is_class:
            yield member
        elif member.is_module:
            yield from _classes(member)


class UserTypeNames(griffe.Extension):
    def on_package(self, *, pkg: griffe.Module, **kwargs: Any) -> None:
        for cls in _classes(pkg):
            if "to_dict" not in cls.members:  # model classes only
                continue
            for member in cls.members.values():
                if member.is_alias:
                    continue
                if member.is_attribute:
                    member.annotation = user_names(member.annotation)
                elif member.is_function:
                    member.returns = user_names(member.returns)
                    for parameter in member.parameters:
                        parameter.annotation = user_names(parameter.annotation)
