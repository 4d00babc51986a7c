separate (Sensors)
procedure Calibrate is
begin
   for C in Channel loop
      Offsets (C) := Raw (C);
      Statuses (C) := Ok;
   end loop;
end Calibrate;
