"""Picture sources of the editor, the preset manager and the product icon, drawn as SVG."""
